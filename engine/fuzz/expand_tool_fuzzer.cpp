// Arbitrary bytes as a source file for glossmark-expand's pipeline: finding
// the derives, expanding each, printing the code, placing diagnostics.
// The printed code must lex back to the tokens the derive wrote, and the
// position scan that serves lexer errors must agree with the token walk on
// every token of a source that lexes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "derive_sites.h"
#include "expansion.h"
#include "finding.h"
#include "pretty_print.h"
#include "source_positions.h"
#include "syntax/lexer.h"
#include "token_tree_codec.h"

namespace glossmark::fuzz {
namespace {

using syntax::TokenStream;

// Same tokens, spans aside; a joint mark before another mark stays joint.
bool printed_as(const TokenStream& printed, const TokenStream& original) {
  if (printed.size() != original.size()) return false;
  for (std::size_t i = 0; i < original.size(); ++i) {
    const syntax::TokenTree& a = printed[i];
    const syntax::TokenTree& b = original[i];
    bool glued = b.is_punct() && b.spacing == syntax::Spacing::kJoint &&
                 i + 1 < original.size() && original[i + 1].is_punct();
    bool same = a.kind == b.kind && a.text == b.text && a.raw == b.raw &&
                (!a.is_group() || a.delimiter == b.delimiter) &&
                (!glued || a.spacing == syntax::Spacing::kJoint) &&
                printed_as(a.children, b.children);
    if (!same) return false;
  }
  return true;
}

void check_positions(std::string_view source, const TokenStream& tokens) {
  std::vector<syntax::SpanId> spans = syntax::spans_of(tokens);
  if (spans.empty()) return;
  syntax::SpanId last = *std::max_element(spans.begin(), spans.end());
  tool::SourcePositions walked = tool::SourcePositions::from_tokens(
      source, tokens, syntax::kFirstInputSpan);
  tool::SourcePositions scanned =
      tool::SourcePositions::scan(source, syntax::kFirstInputSpan, last);
  for (syntax::SpanId span = syntax::kFirstInputSpan; span <= last; ++span) {
    tool::Position a = walked.of(span);
    tool::Position b = scanned.of(span);
    check_property(a.known(), "a lexed token without a position");
    check_property(a.line == b.line && a.column == b.column,
                   "the position scan disagrees with the token walk");
  }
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
    syntax::SpanId at = tokens.error().start;
    tool::SourcePositions positions =
        tool::SourcePositions::scan(source, syntax::kFirstInputSpan, at);
    fuzz::check_property(positions.of(at).known(),
                         "a lexer error without a position");
    return 0;
  }
  fuzz::check_positions(source, tokens.value());
  for (const tool::DeriveSite& site :
       tool::find_display_derives(tokens.value())) {
    tool::Expansion expansion = tool::expand_site(site);
    if (expansion.code.empty()) continue;
    syntax::Result<syntax::TokenStream> printed =
        syntax::lex(tool::pretty_print(expansion.code));
    fuzz::check_property(printed.ok(), "printed code that does not lex");
    fuzz::check_property(fuzz::printed_as(printed.value(), expansion.code),
                         "printed code that lexes to other tokens");
  }
  return 0;
}
