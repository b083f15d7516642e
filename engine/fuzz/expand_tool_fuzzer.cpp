// Arbitrary bytes as a source file for glossmark-expand's pipeline: finding
// the derives, expanding each, printing the code, placing diagnostics.
// The printed code must lex back to the tokens the derive wrote, and every
// diagnostic must have a place in the source.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "derive_sites.h"
#include "expansion.h"
#include "finding.h"
#include "pretty_print.h"
#include "source_input.h"
#include "token_tree_codec.h"
#include "tree/lexer.h"
#include "tree/utf8.h"

namespace glossmark::fuzz {
namespace {

using tree::TokenStream;

// Whether marks `a` then `b`, glued, are part of one of Rust's operators
// (`::`, `->`, `..=`, `>>=`...); a comma or semicolon glued to the next mark
// is not, and may be split.
bool forms_operator(char a, char b) {
  static constexpr std::string_view kPairs[] = {
      "&&", "||", "<<", ">>", "+=", "-=", "*=", "/=", "%=", "^=", "&=",
      "|=", "==", "!=", ">=", "<=", "->", "=>", "::", "..", ".="};
  const char pair[] = {a, b};
  for (std::string_view known : kPairs) {
    if (known == std::string_view(pair, 2)) return true;
  }
  return false;
}

// Same tokens, spans aside; a joint mark stays joint to the next one where
// the two make an operator.
bool printed_as(const TokenStream& printed, const TokenStream& original) {
  if (printed.size() != original.size()) return false;
  for (std::size_t i = 0; i < original.size(); ++i) {
    const tree::TokenTree& a = printed[i];
    const tree::TokenTree& b = original[i];
    bool glued = b.is_punct() && b.spacing == tree::Spacing::kJoint &&
                 i + 1 < original.size() && original[i + 1].is_punct() &&
                 forms_operator(b.text[0], original[i + 1].text[0]);
    bool same = a.kind == b.kind && a.text == b.text && a.raw == b.raw &&
                (!a.is_group() || a.delimiter == b.delimiter) &&
                (!glued || a.spacing == tree::Spacing::kJoint) &&
                printed_as(a.children, b.children);
    if (!same) return false;
  }
  return true;
}

// Runs the tool's pipeline on `source` and checks what it printed and
// where it placed its diagnostics.
void check_expanded(std::string_view source) {
  // The tool refuses text that is not UTF-8 before lexing it.
  for (std::size_t i = 0; i < source.size();) {
    std::size_t length = tree::decode_utf8(source, i).length;
    if (length == 0) return;
    i += length;
  }
  tree::SourceOffsets offsets;
  tree::Result<TokenStream> tokens =
      tree::lex(source, tree::kFirstInputSpan, offsets);
  if (!tokens.ok()) {
    check_property(offsets.of(tokens.error().start).has_value(),
                   "a lexer error without a place");
    return;
  }
  for (const tool::DeriveSite& site :
       tool::find_display_derives(tokens.value())) {
    tool::Expansion expansion = tool::expand_site(site);
    for (const tool::Diagnostic& diagnostic : expansion.diagnostics) {
      check_property(offsets.of(diagnostic.span).has_value(),
                     "a diagnostic without a place");
    }
    if (expansion.code.empty()) continue;
    tree::Result<TokenStream> printed =
        tree::lex(tool::pretty_print(expansion.code));
    check_property(printed.ok(), "printed code that does not lex");
    check_property(printed_as(printed.value(), expansion.code),
                   "printed code that lexes to other tokens");
  }
}

}  // namespace
}  // namespace glossmark::fuzz

GLOSSMARK_FUZZ_SOURCE_TARGET(glossmark::fuzz::check_expanded)
