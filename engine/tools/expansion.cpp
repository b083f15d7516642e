/*
 * Passes a derive site's tokens through the engine's C entry and sorts the answer into generated
 * code or diagnostics. The status is checked first, then the answer is decoded, and the decoded
 * tokens are tested for being compile errors from end to end. Spans that stand for the derive
 * itself are replaced by the site's call site.
 */
#include "expansion.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "glossmark/engine.h"
#include "tree/literal.h"
#include "tree/wire.h"

namespace glossmark::tool {
namespace {

using tree::Delimiter;
using tree::TokenStream;
using tree::TokenTree;

// Frees the engine's answer however the caller leaves.
struct ResultGuard {
  glossmark_result result;
  ~ResultGuard() { glossmark_v1_free(&result); }
};

tree::SpanId shown_at(tree::SpanId span, const DeriveSite& site) {
  // The flag bit is cleared first, since a flagged span would otherwise match neither constant; an
  // ordinary span also comes back without it.
  span &= ~tree::kResolvedAtCallSite;
  return span == tree::kCallSite || span == tree::kMixedSite ? site.call_site
                                                             : span;
}

// `::core::compile_error! { "message" }` at tokens[i, i + 8).
std::optional<Diagnostic> compile_error_at(const TokenStream& tokens,
                                           std::size_t i) {
  constexpr std::size_t kLength = 8;
  // Callers must keep i within the stream, or this unsigned subtraction wraps and the check
  // passes.
  if (tokens.size() - i < kLength) return std::nullopt;
  bool shape = tokens[i].is_punct(':') && tokens[i + 1].is_punct(':') &&
               tokens[i + 2].is_ident("core") && tokens[i + 3].is_punct(':') &&
               tokens[i + 4].is_punct(':') &&
               tokens[i + 5].is_ident("compile_error") &&
               tokens[i + 6].is_punct('!') &&
               tokens[i + 7].is_group(Delimiter::kBrace) &&
               tokens[i + 7].children.size() == 1 &&
               tokens[i + 7].children[0].is_literal();
  if (!shape) return std::nullopt;
  const std::string& written = tokens[i + 7].children[0].text;
  std::optional<std::string> message = tree::string_literal_value(written);
  // A literal whose value cannot be worked out is shown as written, so the diagnostic is not lost.
  return Diagnostic{tokens[i].span, message ? *message : written};
}

// The diagnostics when `tokens` is nothing but compile errors.
std::optional<std::vector<Diagnostic>> as_compile_errors(
    const TokenStream& tokens) {
  if (tokens.empty()) return std::nullopt;
  std::vector<Diagnostic> errors;
  // The step must equal kLength. With 16 tokens, two errors are read; with 17, the last start has
  // one token left, so the whole stream counts as code.
  for (std::size_t i = 0; i < tokens.size(); i += 8) {
    std::optional<Diagnostic> error = compile_error_at(tokens, i);
    if (!error) return std::nullopt;
    errors.push_back(std::move(*error));
  }
  return errors;
}

}  // namespace

Expansion expand_site(const DeriveSite& site) {
  tree::WireStream wire = tree::encode(site.input);
  // The call gets pointers into wire, which therefore has to outlive it.
  ResultGuard answer{glossmark_v1_derive(wire.tokens.data(), wire.tokens.size(),
                                         wire.text.data(), wire.text.size())};
  Expansion expansion;
  // On an abort the text is the message itself, so it is copied out here before anything is
  // decoded as tokens.
  if (answer.result.status == GLOSSMARK_STATUS_ABORT) {
    expansion.diagnostics.push_back(
        Diagnostic{site.call_site,
                   std::string(answer.result.text, answer.result.text_len)});
    return expansion;
  }
  tree::Result<TokenStream> tokens =
      tree::decode(answer.result.tokens, answer.result.token_count,
                   answer.result.text, answer.result.text_len);
  if (!tokens.ok()) {
    // The engine's own output is never nested too deeply to read back;
    // say so plainly if it ever is.
    expansion.diagnostics.push_back(Diagnostic{
        site.call_site, "unreadable expansion: " + tokens.error().message});
    return expansion;
  }
  if (auto errors = as_compile_errors(tokens.value())) {
    for (Diagnostic& error : *errors) {
      error.span = shown_at(error.span, site);
      expansion.diagnostics.push_back(std::move(error));
    }
    return expansion;
  }
  expansion.code = std::move(tokens).value();
  return expansion;
}

}  // namespace glossmark::tool
