// Arbitrary bytes as source text for the lexer. Besides not crashing, the
// lexer must number its tokens as documented, and the canonical text of
// what it produced must lex back to the same tokens.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "finding.h"
#include "syntax/lexer.h"
#include "syntax/token.h"
#include "token_tree_codec.h"

namespace glossmark::fuzz {
namespace {

using syntax::TokenStream;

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
  syntax::SpanId expected = syntax::kFirstInputSpan;
  bool first = true;
  for (syntax::SpanId span : syntax::spans_of(tokens)) {
    bool next = span == expected;
    bool shared = !first && span + 1 == expected;
    if (!next && !shared) return false;
    if (next) ++expected;
    first = false;
  }
  return true;
}

}  // namespace
}  // namespace glossmark::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace glossmark;
  if (size > fuzz::kMaxInputLength) return 0;
  std::string_view source(reinterpret_cast<const char*>(data), size);
  syntax::Result<syntax::TokenStream> tokens = syntax::lex(source);
  if (!tokens.ok()) {
    fuzz::check_property(tokens.error().start >= syntax::kFirstInputSpan,
                         "lexer error outside the input's spans");
    return 0;
  }
  fuzz::check_property(fuzz::numbered_in_pre_order(tokens.value()),
                       "tokens not numbered in pre-order");
  syntax::Result<syntax::TokenStream> again =
      syntax::lex(syntax::to_source(tokens.value()));
  fuzz::check_property(again.ok(), "the canonical text of tokens does not lex");
  fuzz::check_property(
      fuzz::same_tokens_apart_from_spans(again.value(), tokens.value()),
      "the canonical text of tokens lexes to other tokens");
  return 0;
}
