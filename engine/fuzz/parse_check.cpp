#include "parse_check.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "finding.h"
#include "syntax/parser.h"
#include "syntax/printer.h"

namespace glossmark::fuzz {
namespace {

using syntax::TokenStream;

bool identical(const TokenStream& a, const TokenStream& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    bool same = a[i].kind == b[i].kind && a[i].text == b[i].text &&
                a[i].raw == b[i].raw && a[i].span == b[i].span &&
                (!a[i].is_punct() || a[i].spacing == b[i].spacing) &&
                (!a[i].is_group() || a[i].delimiter == b[i].delimiter) &&
                identical(a[i].children, b[i].children);
    if (!same) return false;
  }
  return true;
}

// A name that arrives alone in an invisible group is kept as the bare
// identifier and prints without the group (rustc itself passes `$i:ident`
// unwrapped); compare both sides with such groups dissolved.
TokenStream without_single_ident_groups(const TokenStream& tokens) {
  TokenStream out;
  for (const syntax::TokenTree& token : tokens) {
    if (token.is_group(syntax::Delimiter::kNone) &&
        token.children.size() == 1 && token.children[0].is_ident()) {
      out.push_back(token.children[0]);
      continue;
    }
    syntax::TokenTree copy = token;
    copy.children = without_single_ident_groups(token.children);
    out.push_back(std::move(copy));
  }
  return out;
}

bool is_input_span(const TokenStream& tokens, syntax::SpanId span) {
  if (span == syntax::kCallSite) return true;
  for (syntax::SpanId input : syntax::spans_of(tokens)) {
    if (input == span) return true;
  }
  return false;
}

}  // namespace

void check_parse(const TokenStream& tokens) {
  syntax::Result<syntax::DeriveInput> parsed =
      syntax::parse_derive_input(tokens);
  if (!parsed.ok()) {
    const syntax::Error& error = parsed.error();
    check_property(!error.message.empty(), "parse error without a message");
    check_property(
        is_input_span(tokens, error.start) && is_input_span(tokens, error.end),
        "parse error at a span the input does not have");
    return;
  }
  check_property(
      identical(without_single_ident_groups(syntax::to_tokens(parsed.value())),
                without_single_ident_groups(tokens)),
      "a parsed definition does not print back to its tokens");
}

}  // namespace glossmark::fuzz
