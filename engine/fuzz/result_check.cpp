#include "result_check.h"

#include <algorithm>

#include "finding.h"
#include "syntax/lexer.h"
#include "syntax/wire.h"

namespace glossmark::fuzz {
namespace {

using syntax::TokenStream;

void check_tokens(const TokenStream& tokens,
                  const std::vector<syntax::SpanId>& input_spans) {
  for (const syntax::TokenTree& token : tokens) {
    // A span may be marked to resolve at the call site; its location is
    // still the input span's.
    syntax::SpanId location = token.span & ~syntax::kResolvedAtCallSite;
    bool known =
        location == syntax::kCallSite || location == syntax::kMixedSite ||
        std::binary_search(input_spans.begin(), input_spans.end(), location);
    check_property(known, "output token at a span the input does not have");
    if (token.is_literal()) {
      syntax::Result<syntax::TokenTree> relexed =
          syntax::lex_literal(token.text, token.span);
      check_property(relexed.ok() && relexed.value().text == token.text,
                     "output literal that does not lex as written");
    }
    check_tokens(token.children, input_spans);
  }
}

}  // namespace

std::vector<syntax::SpanId> sorted_spans(const TokenStream& tokens) {
  std::vector<syntax::SpanId> spans = syntax::spans_of(tokens);
  std::sort(spans.begin(), spans.end());
  spans.erase(std::unique(spans.begin(), spans.end()), spans.end());
  return spans;
}

void check_and_free_result(glossmark_result& result,
                           const std::vector<syntax::SpanId>& input_spans) {
  if (result.status == GLOSSMARK_STATUS_ABORT) {
    check_property(result.token_count == 0, "abort with tokens");
    check_property(result.text != nullptr && result.text_len > 0,
                   "abort without a message");
  } else {
    check_property(result.status == GLOSSMARK_STATUS_TOKENS,
                   "unknown result status");
    syntax::Result<TokenStream> output = syntax::decode(
        result.tokens, result.token_count, result.text, result.text_len);
    check_property(output.ok(), "output that the wire decoder refuses");
    check_tokens(output.value(), input_spans);
  }
  glossmark_v1_free(&result);
  check_property(result.owner == nullptr && result.tokens == nullptr,
                 "result not cleared by glossmark_v1_free");
}

}  // namespace glossmark::fuzz
