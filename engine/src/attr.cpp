#include "attr.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "syntax/lexer.h"
#include "syntax/literal.h"
#include "syntax/parser.h"
#include "syntax/utf8.h"

namespace glossmark {

namespace {

using syntax::Attribute;
using syntax::Spacing;
using syntax::TokenStream;
using syntax::TokenTree;

constexpr std::string_view kOverrideAbortPrefix =
    "#[glossmark(\"foo\")] must contain string arguments: ";
constexpr std::string_view kMissingArgumentList =
    "expected attribute arguments in parentheses: #[glossmark(...)]";
constexpr std::string_view kMultiLineAbort =
    "Multi-line comments are disabled by default by glossmark. Please "
    "consider using block doc comments (/** */) or adding the "
    "#[ignore_extra_doc_attributes] attribute to your type next to the "
    "derive.";
constexpr std::string_view kUnsupportedDocAbort = "not implemented";
constexpr std::string_view kMissingEnumDocAbort =
    "Missing doc comment on enum with #[prefix_enum_doc_attributes]. Please "
    "remove the attribute or add a doc comment to the enum itself.";

// ---- Doc text cleaning ----------------------------------------------------

// The Unicode White_Space property.
bool is_unicode_white_space(std::uint32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 ||
         cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 ||
         cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = text.size();
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    // A malformed byte counts as one character that is not white space.
    syntax::Decoded cp = syntax::decode_utf8(text, pos);
    std::size_t length = cp.length == 0 ? 1 : cp.length;
    if (cp.length == 0 || !is_unicode_white_space(cp.code_point)) {
      begin = std::min(begin, pos);
      end = pos + length;
    }
    pos += length;
  }
  if (begin >= end) return {};
  return text.substr(begin, end - begin);
}

std::string_view clean_doc_line(std::string_view line) {
  line = trim_white_space(line);
  line.remove_prefix(std::min(line.find_first_not_of('*'), line.size()));
  return trim_white_space(line);
}

// ---- Message records -------------------------------------------------------

const Attribute* first_matching(const std::vector<Attribute>& attrs,
                                std::string_view name) {
  auto it = std::find_if(attrs.begin(), attrs.end(),
                         [&](const Attribute& a) { return a.matches(name); });
  return it == attrs.end() ? nullptr : &*it;
}

bool any_matching(const std::vector<Attribute>& attrs, std::string_view name) {
  return first_matching(attrs, name) != nullptr;
}

std::size_t count_matching(const std::vector<Attribute>& attrs,
                           std::string_view name) {
  return static_cast<std::size_t>(
      std::count_if(attrs.begin(), attrs.end(),
                    [&](const Attribute& a) { return a.matches(name); }));
}

[[noreturn]] void abort_override(std::string_view description) {
  syntax::abort_with(std::string(kOverrideAbortPrefix) +
                     std::string(description));
}

Display expanded(TokenTree fmt) {
  Display record{std::move(fmt), {}};
  record.expand_shorthand();
  return record;
}

// `#[glossmark("...")]`: the literal exactly as written, at its own span.
Display display_from_override(const Attribute& attr) {
  if (attr.kind != Attribute::Kind::kList) abort_override(kMissingArgumentList);
  syntax::Result<TokenTree> literal =
      syntax::parse_single_string_literal(attr.list.children, attr.list.span);
  if (!literal.ok()) abort_override(literal.error().message);
  return expanded(std::move(literal).value());
}

// `#[doc = "..."]`: a new literal holding the cleaned text, at the span of
// the attribute's literal.
Display display_from_doc(const Attribute& attr) {
  std::optional<TokenTree> literal = syntax::name_value_string_literal(attr);
  if (!literal) syntax::abort_with(std::string(kUnsupportedDocAbort));
  std::optional<std::string> text = syntax::string_literal_value(literal->text);
  if (!text) syntax::abort_with(std::string(kUnsupportedDocAbort));
  return expanded(TokenTree::literal(
      syntax::make_string_literal(clean_doc_text(*text)), literal->span));
}

// `write!(formatter, <contents>)` with the `!` standing alone. The formatter
// identifier is at the mixed site, as is the generated `fmt` parameter, so
// that a field binding named `formatter` cannot shadow it.
void append_write_call(TokenStream contents, TokenStream& out) {
  TokenStream call;
  call.push_back(TokenTree::ident("formatter", syntax::kMixedSite));
  call.push_back(TokenTree::punct(',', Spacing::kAlone));
  append_stream(call, contents);
  out.push_back(TokenTree::ident("write"));
  out.push_back(TokenTree::punct('!', Spacing::kAlone));
  out.push_back(
      TokenTree::group(syntax::Delimiter::kParenthesis, std::move(call)));
}

void append_question_semicolon(TokenStream& out) {
  out.push_back(TokenTree::punct('?', Spacing::kAlone));
  out.push_back(TokenTree::punct(';', Spacing::kAlone));
}

TokenTree separator_literal() {
  syntax::Result<TokenTree> literal =
      syntax::lex_literal("\": \"", syntax::kCallSite);
  GLOSSMARK_CHECK(literal.ok(), "the separator \": \" must lex as a literal");
  return std::move(literal).value();
}

}  // namespace

std::string clean_doc_text(std::string_view text) {
  std::string joined;
  std::size_t start = 0;
  for (;;) {
    std::size_t newline = text.find('\n', start);
    std::string_view line = text.substr(
        start, newline == std::string_view::npos ? newline : newline - start);
    joined.append(clean_doc_line(line));
    if (newline == std::string_view::npos) break;
    joined.push_back('\n');
    start = newline + 1;
  }
  return std::string(trim_white_space(joined));
}

void Display::emit_tokens(TokenStream& out) const {
  TokenStream contents;
  contents.push_back(fmt);
  append_stream(contents, args);
  append_write_call(std::move(contents), out);
}

void VariantDisplay::emit_tokens(TokenStream& out) const {
  if (prefix) {
    prefix->emit_tokens(out);
    append_question_semicolon(out);
    append_write_call(TokenStream{separator_literal()}, out);
    append_question_semicolon(out);
  }
  variant.emit_tokens(out);
}

AttrsHelper AttrsHelper::new_(const std::vector<Attribute>& attrs) {
  AttrsHelper helper;
  helper.ignore_extra_doc_attributes =
      any_matching(attrs, "ignore_extra_doc_attributes");
  helper.prefix_enum_doc_attributes =
      any_matching(attrs, "prefix_enum_doc_attributes");
  return helper;
}

syntax::Result<std::optional<Display>> AttrsHelper::display(
    const std::vector<Attribute>& attrs) const {
  if (const Attribute* override_attr = first_matching(attrs, "glossmark")) {
    return std::optional<Display>(display_from_override(*override_attr));
  }
  if (!ignore_extra_doc_attributes && count_matching(attrs, "doc") > 1) {
    syntax::abort_with(std::string(kMultiLineAbort));
  }
  const Attribute* doc = first_matching(attrs, "doc");
  if (doc == nullptr) return std::optional<Display>();
  return std::optional<Display>(display_from_doc(*doc));
}

syntax::Result<std::optional<VariantDisplay>> AttrsHelper::display_with_input(
    const std::vector<Attribute>& enum_attrs,
    const std::vector<Attribute>& variant_attrs) const {
  std::optional<Display> prefix;
  if (prefix_enum_doc_attributes) {
    GLOSSMARK_TRY(prefix, display(enum_attrs));
    if (!prefix) syntax::abort_with(std::string(kMissingEnumDocAbort));
  }
  GLOSSMARK_TRY(std::optional<Display> variant, display(variant_attrs));
  if (!variant) return std::optional<VariantDisplay>();
  return std::optional<VariantDisplay>(
      VariantDisplay{std::move(prefix), std::move(*variant)});
}

}  // namespace glossmark
