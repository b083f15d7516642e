// Arbitrary bytes as source text for the lexer. Besides not crashing, the
// lexer must number its tokens as documented, place each one where it is
// written, and the canonical text of what it produced must lex back to the
// same tokens.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "finding.h"
#include "source_input.h"
#include "token_tree_codec.h"
#include "tree/lexer.h"
#include "tree/token.h"

namespace glossmark::fuzz {
namespace {

using tree::TokenStream;

bool same_tokens_apart_from_spans(const TokenStream& a, const TokenStream& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    bool same = a[i].kind == b[i].kind && a[i].text == b[i].text &&
                a[i].raw == b[i].raw &&
                (!a[i].is_punct() || a[i].spacing == b[i].spacing) &&
                (!a[i].is_group() || a[i].delimiter == b[i].delimiter) &&
                same_tokens_apart_from_spans(a[i].children, b[i].children);
    if (!same) return false;
  }
  return true;
}

// Pre-order numbering from the first input span: each token takes the next
// number, except that the tokens of one doc comment share theirs.
bool numbered_in_pre_order(const TokenStream& tokens) {
  tree::SpanId expected = tree::kFirstInputSpan;
  bool first = true;
  for (tree::SpanId span : tree::spans_of(tokens)) {
    bool next = span == expected;
    bool shared = !first && span + 1 == expected;
    if (!next && !shared) return false;
    if (next) ++expected;
    first = false;
  }
  return true;
}

// Each span's token starts inside the source, after the previous span's,
// and an identifier, punctuation mark or literal starts with its own text
// (a literal whose text held `\r\n` is checked up to it).
void check_offsets(std::string_view source, const TokenStream& tokens,
                   const tree::SourceOffsets& offsets,
                   std::optional<std::size_t>& previous) {
  for (const tree::TokenTree& token : tokens) {
    std::optional<std::size_t> offset = offsets.of(token.span);
    check_property(offset.has_value() && *offset < source.size(),
                   "a token without a place in the source");
    // The tokens of a doc comment share the comment's place.
    std::string_view two = source.substr(*offset, 2);
    bool doc_comment = two == "//" || two == "/*";
    if (!doc_comment || !previous || *previous != *offset) {
      check_property(!previous || *previous < *offset,
                     "token places out of source order");
    }
    previous = offset;
    if (token.is_group()) {
      check_offsets(source, token.children, offsets, previous);
      continue;
    }
    if (doc_comment) continue;
    std::string written = token.raw ? "r#" + token.text : token.text;
    std::string_view at = source.substr(*offset, written.size());
    std::size_t cr = at.find('\r');
    if (cr != std::string_view::npos) {
      written.resize(cr);
      at = at.substr(0, cr);
    }
    check_property(at == written, "a token placed where it is not written");
  }
}

// Lexes `source` and checks what the lexer made of it.
void check_lexed(std::string_view source) {
  tree::SourceOffsets offsets;
  tree::Result<TokenStream> tokens =
      tree::lex(source, tree::kFirstInputSpan, offsets);
  if (!tokens.ok()) {
    check_property(tokens.error().start >= tree::kFirstInputSpan,
                   "lexer error outside the input's spans");
    check_property(offsets.of(tokens.error().start).has_value(),
                   "lexer error without a place in the source");
    return;
  }
  std::optional<std::size_t> previous;
  check_offsets(source, tokens.value(), offsets, previous);
  check_property(numbered_in_pre_order(tokens.value()),
                 "tokens not numbered in pre-order");
  tree::Result<TokenStream> again = tree::lex(tree::to_source(tokens.value()));
  check_property(again.ok(), "the canonical text of tokens does not lex");
  check_property(same_tokens_apart_from_spans(again.value(), tokens.value()),
                 "the canonical text of tokens lexes to other tokens");
}

}  // namespace
}  // namespace glossmark::fuzz

GLOSSMARK_FUZZ_SOURCE_TARGET(glossmark::fuzz::check_lexed)
