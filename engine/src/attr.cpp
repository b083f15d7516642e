// Message attributes: the markers, reading a definition's or variant's
// message from its override or doc attribute, doc-text cleaning, and the
// formatter calls that a message becomes.
#include "attr.h"

#include "syntax/literal.h"
#include "syntax/unicode.h"

namespace glossmark {

using syntax::Attribute;
using syntax::Maybe;
using syntax::Result;
using syntax::Spacing;
using syntax::Str;
using syntax::Text;
using syntax::TokenStream;

const Attribute* Attributes::begin() const { return items; }
const Attribute* Attributes::end() const { return items + size; }

namespace {

// The derive's fixed texts, word for word, capitals and full stops included;
// the argument list's message is the engine's own.
constexpr Str kOverrideAbortPrefix =
    "#[glossmark(\"foo\")] must contain string arguments: ";
constexpr Str kMissingArgumentList =
    "expected attribute arguments in parentheses: #[glossmark(...)]";
constexpr Str kMultiLineAbort =
    "Multi-line comments are disabled by default by glossmark. Please "
    "consider using block doc comments (/** */) or adding the "
    "#[ignore_extra_doc_attributes] attribute to your type next to the "
    "derive.";
constexpr Str kUnsupportedDocAbort = "not implemented";
constexpr Str kMissingEnumDocAbort =
    "Missing doc comment on enum with #[prefix_enum_doc_attributes]. Please "
    "remove the attribute or add a doc comment to the enum itself.";

// ---- Doc text cleaning ----------------------------------------------------

// The length of the character at `pos` when it is white space, else 0. A
// malformed byte counts as one character that is not white space.
uint32_t white_space_length(Str text, uint32_t pos) {
  syntax::Decoded cp = syntax::decode_utf8(text, pos);
  return cp.length != 0 && syntax::is_white_space(cp.code_point) ? cp.length
                                                                 : 0;
}

// The start of the character that ends at `end` (UTF-8 continuation bytes
// are skipped back over, at most three).
uint32_t character_start(Str text, uint32_t end) {
  // Needs `end` above zero, which the trimming loop ensures by calling only while `end > begin`.
  // For U+3000, bytes E3 80 80 with `end` at 3, the start moves from 2 to 0.
  uint32_t start = end - 1;
  while (start > 0 && end - start < 4 &&
         (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
    --start;
  }
  return start;
}

Str trim_white_space(Str text) {
  uint32_t begin = 0;
  while (begin < text.size) {
    uint32_t length = white_space_length(text, begin);
    if (length == 0) break;
    begin += length;
  }
  uint32_t end = text.size;
  while (end > begin) {
    uint32_t start = character_start(text, end);
    // The character must fill the whole gap up to `end`. In a space followed by a stray 0x80, the
    // backward step lands on the space, whose length 1 differs from the gap of 2, so trimming
    // stops and the stray byte is kept. A start before `begin` would reach into text already
    // trimmed at the front.
    if (start < begin || white_space_length(text, start) != end - start) {
      break;
    }
    end = start;
  }
  return text.substr(begin, end - begin);
}

// Only the first run of stars goes: ` ** note ` becomes `note`, but `* * item` becomes `* item`.
// The second trim removes the space that stood between the stars and the text.
Str clean_doc_line(Str line) {
  line = trim_white_space(line);
  uint32_t stars = 0;
  while (stars < line.size && line[stars] == '*') ++stars;
  line.remove_prefix(stars);
  return trim_white_space(line);
}

// ---- Message records ------------------------------------------------------

const Attribute* first_matching(Attributes attrs, Str name) {
  for (const Attribute& attr : attrs) {
    if (attr.matches(*attrs.buffer, name)) return &attr;
  }
  return nullptr;
}

uint32_t count_matching(Attributes attrs, Str name) {
  uint32_t count = 0;
  for (const Attribute& attr : attrs) {
    if (attr.matches(*attrs.buffer, name)) ++count;
  }
  return count;
}

[[noreturn]] void abort_override(Str description, Str detail = Str()) {
  Text message(kOverrideAbortPrefix);
  message.append(description);
  message.append(detail);
  syntax::abort_derive(message.view());
}

// `#[glossmark("...")]`: the literal exactly as written, at its own span.
Result<Maybe<Display>> display_from_override(Attributes attrs,
                                             const Attribute& attr) {
  const syntax::TokenBuffer& input = *attrs.buffer;
  if (attr.kind != Attribute::Kind::kList) abort_override(kMissingArgumentList);
  syntax::Range contents{attr.list + 1, input.after(attr.list)};
  Result<uint32_t> literal = syntax::parse_single_string_literal(
      input, contents, input.span(attr.list));
  if (!literal.ok()) {
    abort_override(literal.error().message, literal.error().detail);
  }
  Display record;
  record.fmt = Text(input.text_of(literal.value()));
  record.fmt_span = input.span(literal.value());
  // A literal whose value cannot be read is left for the compiler to report.
  Text value;
  if (syntax::string_literal_value(record.fmt.view(), value)) {
    GLOSSMARK_TRY_STATUS(record.expand_shorthand(value.view(), attrs.bindings));
    // The literal is the source itself: rustc shows an error in it at its
    // character.
    record.reported_over_whole_message = false;
  }
  return Maybe<Display>::of(syntax::moved(record));
}

// The value of a name-value attribute when it is one literal written as a
// string (`"..."`, `r"..."`), for one whose value cannot be read: a
// malformed escape or a suffix, which rustc refuses itself. kNoToken
// otherwise.
uint32_t refused_string_literal(const syntax::TokenBuffer& input,
                                const Attribute& attr) {
  const uint32_t literal = attr.value.begin;
  if (attr.kind != Attribute::Kind::kNameValue ||
      attr.value.end != literal + 1 || !input.is_literal(literal)) {
    return syntax::kNoToken;
  }
  // Of the literals, only strings start with a quote and only raw strings
  // with `r`.
  const char first = input.text_of(literal)[0];
  return first == '"' || first == 'r' ? literal : syntax::kNoToken;
}

// `#[doc = "..."]`: a new literal holding the cleaned text, at the span of
// the attribute's literal.
Result<Maybe<Display>> display_from_doc(Attributes attrs,
                                        const Attribute& attr) {
  const syntax::TokenBuffer& input = *attrs.buffer;
  uint32_t literal = syntax::name_value_string_literal(input, attr);
  // rustc has refused a literal whose value cannot be read, so the program
  // cannot build: the message is empty, which adds no error to rustc's (the
  // literal as written would be refused again, at no place in the source)
  // and leaves no use of the type without its Display.
  const bool refused = literal == syntax::kNoToken;
  if (refused) literal = refused_string_literal(input, attr);
  if (literal == syntax::kNoToken) syntax::abort_derive(kUnsupportedDocAbort);
  Text value;
  if (!refused) syntax::string_literal_value(input.text_of(literal), value);
  Text cleaned;
  clean_doc_text(value.view(), cleaned);
  Display record;
  record.fmt_span = input.span(literal);
  GLOSSMARK_TRY(bool rewritten,
                record.expand_shorthand(cleaned.view(), attrs.bindings));
  if (!rewritten) syntax::append_string_literal(cleaned.view(), record.fmt);
  return Maybe<Display>::of(syntax::moved(record));
}

// `write!(formatter, <fmt> <args>)` with the `!` standing alone. The
// formatter identifier is at the mixed site, as is the generated `fmt`
// parameter, so that a field binding named `formatter` cannot shadow it.
// With `in_concat`, the literal is written `::core::concat!(<literal>)`,
// every token at the literal's location.
void emit_write_call(Str literal, syntax::SpanId literal_span,
                     const TokenStream& args, TokenStream& out,
                     bool in_concat = false) {
  out.emit_ident("write");
  out.emit_punct('!', Spacing::kAlone);
  uint32_t group = out.open_group(syntax::Delimiter::kParenthesis);
  out.emit_ident("formatter", syntax::kMixedSite);
  out.emit_punct(',', Spacing::kAlone);
  uint32_t concat = 0;
  if (in_concat) {
    // `::core` resolves as at the call site, where it names the core crate
    // in every edition.
    const syntax::SpanId path_span =
        syntax::resolved_at_call_site(literal_span);
    out.emit_path_sep(path_span, path_span);
    out.emit_ident("core", path_span);
    out.emit_path_sep(literal_span, literal_span);
    out.emit_ident("concat", literal_span);
    out.emit_punct('!', Spacing::kAlone, literal_span);
    concat = out.open_group(syntax::Delimiter::kParenthesis, literal_span);
  }
  out.emit_literal(literal, literal_span);
  if (in_concat) out.close_group(concat);
  out.emit_stream(args);
  out.close_group(group);
}

void emit_question_semicolon(TokenStream& out) {
  out.emit_punct('?', Spacing::kAlone);
  out.emit_punct(';', Spacing::kAlone);
}

}  // namespace

// For `"\n * Foo\n * bar\n "` the cleaned lines are empty, `Foo`, `bar` and empty; the last trim
// leaves `"Foo\nbar"`. Joining in a separate buffer keeps that trim away from whatever `out`
// already holds.
void clean_doc_text(Str text, Text& out) {
  Text joined;
  uint32_t start = 0;
  for (;;) {
    uint32_t newline = text.find('\n', start);
    Str line = text.substr(
        start, newline == Str::kNotFound ? Str::kNotFound : newline - start);
    joined.append(clean_doc_line(line));
    if (newline == Str::kNotFound) break;
    joined.push('\n');
    start = newline + 1;
  }
  out.append(trim_white_space(joined.view()));
}

void Display::emit_tokens(TokenStream& out) const {
  emit_write_call(fmt.view(), fmt_span, args, out, reported_over_whole_message);
}

void VariantDisplay::emit_tokens(TokenStream& out) const {
  if (prefix) {
    prefix.value.emit_tokens(out);
    emit_question_semicolon(out);
    emit_write_call("\": \"", syntax::kCallSite, TokenStream(), out);
    emit_question_semicolon(out);
  }
  variant.emit_tokens(out);
}

// Only the presence of a marker counts; its arguments are not looked at.
AttrsHelper AttrsHelper::new_(Attributes attrs) {
  AttrsHelper helper;
  helper.ignore_extra_doc_attributes =
      first_matching(attrs, "ignore_extra_doc_attributes") != nullptr;
  helper.prefix_enum_doc_attributes =
      first_matching(attrs, "prefix_enum_doc_attributes") != nullptr;
  return helper;
}

Result<Maybe<Display>> AttrsHelper::display(Attributes attrs) const {
  if (const Attribute* override_attr = first_matching(attrs, "glossmark")) {
    return display_from_override(attrs, *override_attr);
  }
  if (!ignore_extra_doc_attributes && count_matching(attrs, "doc") > 1) {
    syntax::abort_derive(kMultiLineAbort);
  }
  const Attribute* doc = first_matching(attrs, "doc");
  if (doc == nullptr) return Maybe<Display>();
  return display_from_doc(attrs, *doc);
}

Result<Maybe<VariantDisplay>> AttrsHelper::display_with_input(
    Attributes enum_attrs, Attributes variant_attrs) const {
  Maybe<Display> prefix;
  if (prefix_enum_doc_attributes) {
    GLOSSMARK_TRY(prefix, display(enum_attrs));
    if (!prefix) syntax::abort_derive(kMissingEnumDocAbort);
  }
  // The marker on a variant allows several doc attributes on that variant.
  AttrsHelper variant_settings = *this;
  variant_settings.ignore_extra_doc_attributes |=
      first_matching(variant_attrs, "ignore_extra_doc_attributes") != nullptr;
  GLOSSMARK_TRY(Maybe<Display> variant,
                variant_settings.display(variant_attrs));
  if (!variant) return Maybe<VariantDisplay>();
  VariantDisplay record;
  record.prefix = syntax::moved(prefix);
  record.variant = syntax::moved(variant.value);
  return Maybe<VariantDisplay>::of(syntax::moved(record));
}

}  // namespace glossmark
