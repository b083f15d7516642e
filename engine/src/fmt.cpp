// The shorthand pass over a message's text and the name scanners it uses.
#include "fmt.h"

#include "attr.h"
#include "syntax/keywords.h"
#include "syntax/literal.h"
#include "syntax/unicode.h"

namespace glossmark {

using syntax::Str;
using syntax::Text;
using syntax::TokenStream;

namespace {

constexpr Str kSelfRecursion =
    "`{self}` in a message formats the value with the Display being derived, "
    "which calls itself forever; name a field, or use a formatting trait "
    "such as `{self:?}`";

bool is_ascii_digit(char ch) { return ch >= '0' && ch <= '9'; }

// The code point at the head of `text`, or 0 when it is empty or malformed.
uint32_t first_code_point(Str text) {
  syntax::Decoded cp = syntax::decode_utf8(text, 0);
  return cp.length == 0 ? 0 : cp.code_point;
}

bool starts_ident(Str text) {
  if (text.empty()) return false;
  uint32_t cp = first_code_point(text);
  return cp == '_' || syntax::is_xid_start(cp);
}

// A name read after an opening brace: its text and whether it was written
// raw (`{r#type}`).
struct FieldName {
  Text text;
  bool raw = false;
};

// Reads the name that follows an opening brace. False when the text there
// cannot start a field name: the pass then gives up.
bool take_field_name(Str& rest, FieldName& name) {
  if (rest.empty()) return false;
  if (is_ascii_digit(rest.front())) {
    take_int(rest, name.text);
    return true;
  }
  if (!starts_ident(rest)) return false;
  Str ident = take_ident(rest);
  // `r#type` names the field `r#type`; a word that cannot be raw keeps
  // reading as the name `r` followed by text.
  if (ident == Str("r") && rest.size > 1 && rest.front() == '#' &&
      starts_ident(rest.substr(1))) {
    Str after = rest.substr(1);
    Str raw = take_ident(after);
    if (needs_raw_identifier(raw)) {
      rest = after;
      name.text = Text(raw);
      name.raw = true;
      return true;
    }
  }
  name.text = Text(ident);
  return true;
}

bool is_alignment(char ch) { return ch == '<' || ch == '^' || ch == '>'; }

// The length of the fill and alignment that start `options` (the text
// after a placeholder's `:`): a fill is any one character before an
// alignment, `{` and `}` included, which are then not braces.
uint32_t alignment_length(Str options) {
  uint32_t fill = syntax::decode_utf8(options, 0).length;
  if (fill != 0 && options.size > fill && is_alignment(options[fill])) {
    return fill + 1;
  }
  return !options.empty() && is_alignment(options.front()) ? 1 : 0;
}

// The arguments that the widths and precisions of the rewritten
// placeholders name: positional ones (`1$`) become the named argument `_1`,
// passed once as `, _1 = _1` after the placeholders' own arguments, since
// the placeholders' anonymous arguments no longer stand at the fields'
// positions.
struct CountArguments {
  syntax::TokenStream named;
  // The fields that `named` passes, each by its index's digits (views of
  // the message), in the order they were added.
  syntax::Vec<Str> passed;
  syntax::SpanId comma_span = syntax::kCallSite;
  syntax::SpanId binding_span = syntax::kCallSite;
  // A precision `.*` takes one more anonymous argument, which would then
  // be one of `named`.
  bool star_precision = false;
};

// Moves the first `n` bytes of `rest` to the end of `out`.
void move_head(Str& rest, uint32_t n, Text& out) {
  out.append(rest.substr(0, n));
  rest.remove_prefix(n);
}

// Passes the field at `index` (its digits, without leading zeros) as the
// named argument `name = name`, once however many counts name it.
void pass_count(CountArguments& counts, Str index, Str name) {
  for (Str passed : counts.passed) {
    if (passed == index) return;
  }
  counts.passed.push_back(index);
  counts.named.emit_punct(',', syntax::Spacing::kAlone, counts.comma_span);
  counts.named.emit_ident(name, counts.binding_span);
  counts.named.emit_punct('=', syntax::Spacing::kAlone, counts.comma_span);
  counts.named.emit_ident(name, counts.binding_span);
}

// A width or precision at the head of `rest`: a run of digits followed by
// `$` names the field at that index, as rustc reads the number (`01$` is
// field 1), and is copied to `out` as `_N$` with the field passed in
// `counts`; anything else (a number, a name with `$`, the type) is left
// for the caller.
void copy_count(Str& rest, Text& out, CountArguments& counts) {
  uint32_t digits = 0;
  while (digits < rest.size && is_ascii_digit(rest[digits])) ++digits;
  if (digits == 0) return;
  if (digits == rest.size || rest[digits] != '$') {
    move_head(rest, digits, out);
    return;
  }
  uint32_t zeros = 0;
  while (zeros + 1 < digits && rest[zeros] == '0') ++zeros;
  rest.remove_prefix(zeros);
  Str index = rest.substr(0, digits - zeros);
  Text name;
  take_int(rest, name);
  out.append(name.view());
  move_head(rest, 1, out);  // the `$`
  pass_count(counts, index, name.view());
}

// Copies what may precede a placeholder's type in the options after a
// rewritten name (`rest` starts at the `:`): fill and alignment, sign, `#`,
// `0`, width and precision, with positional counts named (copy_count). A
// fill may be `{` or `}`, which the pass must not read as braces.
void copy_format_options(Str& rest, Text& out, CountArguments& counts) {
  move_head(rest, 1, out);
  move_head(rest, alignment_length(rest), out);
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    move_head(rest, 1, out);
  }
  if (!rest.empty() && rest.front() == '#') move_head(rest, 1, out);
  // `0$` is a width taken from argument 0, any other `0` the zero flag.
  if (!rest.empty() && rest.front() == '0' &&
      !(rest.size > 1 && rest[1] == '$')) {
    move_head(rest, 1, out);
  }
  copy_count(rest, out, counts);
  if (rest.empty() || rest.front() != '.') return;
  move_head(rest, 1, out);
  if (!rest.empty() && rest.front() == '*') {
    counts.star_precision = true;
    move_head(rest, 1, out);
    return;
  }
  copy_count(rest, out, counts);
}

// ---- Messages that `write!` refuses ----------------------------------------

// Skips the white space that may stand before a placeholder's `}`.
void skip_white_space(Str& rest) {
  while (!rest.empty()) {
    syntax::Decoded cp = syntax::decode_utf8(rest, 0);
    if (cp.length == 0 || !syntax::is_white_space(cp.code_point)) return;
    rest.remove_prefix(cp.length);
  }
}

// Whether a count at the head of `rest` (a width or precision: a number, or
// a position or name followed by `$`) is one that `write!` takes, `rest`
// moved past it. A position must be one of the `positional` fields, unless
// that is kAnyPosition; a name must not be `_`.
bool take_count(Str& rest, uint32_t positional) {
  if (!rest.empty() && is_ascii_digit(rest.front())) {
    uint32_t index = 0;
    bool large = false;
    while (!rest.empty() && is_ascii_digit(rest.front())) {
      large |= index > 100000;
      index = index * 10 + static_cast<uint32_t>(rest.front() - '0');
      rest.remove_prefix(1);
    }
    if (rest.empty() || rest.front() != '$') return true;
    rest.remove_prefix(1);
    return positional == kAnyPosition || (!large && index < positional);
  }
  if (!starts_ident(rest)) return true;
  Str after = rest;
  Str word = take_ident(after);
  if (after.empty() || after.front() != '$') return word != Str("_");
  rest = after.substr(1);
  return word != Str("_");
}

// Whether a placeholder's options (`rest` starts after the `:`) are ones
// that `write!` reads, up to the trait, `rest` moved past them: fill and
// alignment, sign, `#`, `0`, width, precision and a formatting trait that
// the standard library has.
bool take_format_options(Str& rest, uint32_t positional) {
  rest.remove_prefix(alignment_length(rest));
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    rest.remove_prefix(1);
  }
  if (!rest.empty() && rest.front() == '#') rest.remove_prefix(1);
  if (!rest.empty() && rest.front() == '0' &&
      !(rest.size > 1 && rest[1] == '$')) {
    rest.remove_prefix(1);
  }
  if (!take_count(rest, positional)) return false;
  if (!rest.empty() && rest.front() == '.') {
    rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == '*') {
      rest.remove_prefix(1);
    } else if (!take_count(rest, positional)) {
      return false;
    }
  }
  if (!rest.empty() && (rest.front() == 'x' || rest.front() == 'X') &&
      rest.size > 1 && rest[1] == '?') {
    rest.remove_prefix(2);
    return true;
  }
  if (!rest.empty() && rest.front() == '?') {
    rest.remove_prefix(1);
    return true;
  }
  if (!starts_ident(rest)) return true;
  Str trait_name = take_ident(rest);
  return trait_name.size == 1 &&
         Str("oxXpbeE").find(trait_name.front()) != Str::kNotFound;
}

// Appends `, _0 , _1 ...` for the value's positional fields, the commas at
// `comma_span` and the bindings at `binding_span`.
void emit_positional_fields(const FieldBindings* bindings,
                            syntax::SpanId comma_span,
                            syntax::SpanId binding_span, TokenStream& out) {
  const uint32_t count = positional_field_count(bindings);
  for (uint32_t index = 0; count != kAnyPosition && index < count; ++index) {
    char digits[12];
    uint32_t size = 0;
    for (uint32_t rest = index; size == 0 || rest != 0; rest /= 10) {
      digits[size++] = static_cast<char>('0' + rest % 10);
    }
    Text name;
    name.push('_');
    while (size > 0) name.push(digits[--size]);
    out.emit_punct(',', syntax::Spacing::kAlone, comma_span);
    out.emit_ident(name.view(), binding_span);
  }
}

// Appends `, name = name` once for each name that the placeholders of
// `text` give, but keywords: a text that `write!` refuses is written with
// them as named arguments, as the fields that a hand-written call would
// capture, since a format string passed through `concat!` captures none.
void emit_named_fields(Str text, syntax::SpanId comma_span,
                       syntax::SpanId binding_span, TokenStream& out) {
  syntax::Vec<Str> passed;
  for (uint32_t brace = text.find('{'); brace != Str::kNotFound;
       brace = text.find('{')) {
    text.remove_prefix(brace + 1);
    if (!text.empty() && text.front() == '{') {
      text.remove_prefix(1);
      continue;
    }
    if (text.empty() || !starts_ident(text)) continue;
    Str name = take_ident(text);
    // `r#x` is no name that `write!` reads.
    bool seen = syntax::keyword_sets(name) != 0 ||
                (!text.empty() && text.front() == '#');
    for (Str other : passed) seen |= other == name;
    if (seen) continue;
    passed.push_back(name);
    out.emit_punct(',', syntax::Spacing::kAlone, comma_span);
    out.emit_ident(name, binding_span);
    out.emit_punct('=', syntax::Spacing::kAlone, comma_span);
    out.emit_ident(name, binding_span);
  }
}

}  // namespace

uint32_t positional_field_count(const FieldBindings* bindings) {
  if (bindings == nullptr) return kAnyPosition;
  const syntax::Fields& fields = *bindings->fields;
  return fields.kind == syntax::Fields::Kind::kUnnamed ? fields.types.size()
                                                       : 0;
}

Str take_ident(Str& rest) {
  uint32_t len = 0;
  while (len < rest.size) {
    syntax::Decoded cp = syntax::decode_utf8(rest, len);
    if (cp.length == 0 || !syntax::is_xid_continue(cp.code_point)) break;
    len += cp.length;
  }
  Str head = rest.substr(0, len);
  rest.remove_prefix(len);
  return head;
}

void take_int(Str& rest, Text& name) {
  uint32_t len = 0;
  while (len < rest.size && is_ascii_digit(rest[len])) ++len;
  name.push('_');
  name.append(rest.substr(0, len));
  rest.remove_prefix(len);
}

uint32_t placeholder_close(Str rest) {
  if (!rest.empty() && rest.front() == '}') return 0;
  if (rest.empty() || rest.front() != ':') return Str::kNotFound;
  return rest.find('}', 1 + alignment_length(rest.substr(1)));
}

bool formats_with_display(Str rest) {
  uint32_t close = placeholder_close(rest);
  if (close == Str::kNotFound) return false;
  if (close <= 1) return true;
  char last = rest[close - 1];
  bool letter = (last >= 'a' && last <= 'z') || (last >= 'A' && last <= 'Z');
  return last != '?' && !letter;
}

bool needs_raw_identifier(Str name) {
  unsigned sets = syntax::keyword_sets(name);
  return (sets & (syntax::kReservedWord | syntax::kEditionKeyword)) != 0 &&
         (sets & syntax::kNeverRaw) == 0;
}

bool is_well_formed_message(Str text, uint32_t positional) {
  Str rest = text;
  for (;;) {
    uint32_t brace = 0;
    while (brace < rest.size && rest[brace] != '{' && rest[brace] != '}') {
      ++brace;
    }
    if (brace == rest.size) return true;
    const char open = rest[brace];
    rest.remove_prefix(brace + 1);
    if (!rest.empty() && rest.front() == open) {
      rest.remove_prefix(1);  // `{{` or `}}`
      continue;
    }
    if (open == '}') return false;  // a `}` that closes nothing
    // No name is the next argument by position.
    FieldName name;
    if (take_field_name(rest, name) && !name.raw &&
        name.text.view() == Str("_")) {
      return false;
    }
    if (!rest.empty() && rest.front() == ':') {
      rest.remove_prefix(1);
      if (!take_format_options(rest, positional)) return false;
    }
    skip_white_space(rest);
    if (rest.empty() || rest.front() != '}') return false;
    rest.remove_prefix(1);
  }
}

syntax::Result<bool> Display::expand_shorthand(Str value,
                                               const FieldBindings* bindings) {
  const syntax::SpanId span = fmt_span;
  // The arguments name the derive's own bindings, which resolve as at the
  // call site.
  const syntax::SpanId binding_span = syntax::resolved_at_call_site(span);
  Text out;
  syntax::TokenStream new_args;
  CountArguments counts;
  counts.comma_span = span;
  counts.binding_span = binding_span;
  bool recursive_self = false;
  bool self_type_display = false;
  bool path = false;
  Str rest = value;
  for (;;) {
    uint32_t brace = rest.find('{');
    if (brace == Str::kNotFound) {
      out.append(rest);
      break;
    }
    out.append(rest.substr(0, brace + 1));
    rest.remove_prefix(brace + 1);
    if (!rest.empty() && rest.front() == '{') {
      // `{{` is an escaped brace, not a placeholder.
      out.push('{');
      rest.remove_prefix(1);
      continue;
    }
    FieldName name;
    // A name that runs to the end of the text has no closing brace.
    if (!take_field_name(rest, name) || rest.empty()) return false;
    if (!name.raw && formats_with_display(rest)) {
      recursive_self |= name.text.view() == Str("self");
      self_type_display |= name.text.view() == Str("Self");
    }
    path |=
        emit_field_argument(bindings, name.text.view(),
                            name.raw || needs_raw_identifier(name.text.view()),
                            rest, span, binding_span, new_args);
    if (rest.front() == ':') copy_format_options(rest, out, counts);
  }
  // With `.*` the anonymous arguments would run on into the named ones.
  if (counts.star_precision && !counts.named.empty()) return false;
  // A text that `write!` refuses is left as written, so that rustc reports
  // its own error for it, with the fields passed as a hand-written call
  // passes them: by position, and by name for the names it holds.
  if (!is_well_formed_message(value, positional_field_count(bindings))) {
    args = TokenStream();
    emit_positional_fields(bindings, span, binding_span, args);
    emit_named_fields(value, span, binding_span, args);
    return false;
  }
  if (recursive_self) return syntax::Error::at(span, kSelfRecursion);
  new_args.emit_stream(counts.named);
  fmt = Text();
  syntax::append_string_literal(out.view(), fmt);
  args = syntax::moved(new_args);
  displays_self_type = self_type_display;
  prints_path = path;
  return true;
}

}  // namespace glossmark
