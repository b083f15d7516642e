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
//
// These read the text's bytes by index rather than through Str's
// accessors, each of which costs the compiler about as much where it is
// inlined as a small function does.

// The length of the identifier that starts at `i` of the `n` bytes at `s`,
// or 0.
uint32_t ident_length(const char* s, uint32_t n, uint32_t i) {
  Str rest(s + i, n - i);
  return starts_ident(rest) ? take_ident(rest).size : 0;
}

// Appends `, _0 , _1 ...` for the value's positional fields, the commas at
// `comma_span` and the bindings at `binding_span`.
void emit_positional_fields(uint32_t count, syntax::SpanId comma_span,
                            syntax::SpanId binding_span, TokenStream& out) {
  for (uint32_t index = 0; count != kAnyPosition && index < count; ++index) {
    Text name("_");
    name.append_decimal(index);
    out.emit_punct(',', syntax::Spacing::kAlone, comma_span);
    out.emit_ident(name.view(), binding_span);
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
  const char* s = text.data;
  const uint32_t n = text.size;
  for (uint32_t i = 0; i < n;) {
    const char open = s[i++];
    if (open != '{' && open != '}') continue;
    if (i < n && s[i] == open) {
      ++i;  // `{{` or `}}`
      continue;
    }
    if (open == '}') return false;  // a `}` that closes nothing
    // A position, a name (`r#type` for a keyword, not `_`), or none: the
    // next argument.
    uint32_t length = 0;
    while (i + length < n && is_ascii_digit(s[i + length])) ++length;
    if (length == 0) length = ident_length(s, n, i);
    if (length == 1 && s[i] == '_') return false;
    if (length == 1 && s[i] == 'r' && i + 2 < n && s[i + 1] == '#') {
      const uint32_t raw = ident_length(s, n, i + 2);
      if (raw != 0 && needs_raw_identifier(Str(s + i + 2, raw))) {
        length += 1 + raw;
      }
    }
    i += length;
    if (i < n && s[i] == ':') {
      ++i;
      i += alignment_length(Str(s + i, n - i));
      if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
      if (i < n && s[i] == '#') ++i;
      if (i < n && s[i] == '0' && !(i + 1 < n && s[i + 1] == '$')) ++i;
      // The width, then the precision after a `.`: a number, `*` (for the
      // precision), or a position or a name followed by `$`. A position
      // must be a field's; a name followed by no `$` is the trait.
      for (uint32_t count = 0; count < 2; ++count) {
        if (count == 1 && (i == n || s[i] != '.')) break;
        if (count == 1 && ++i < n && s[i] == '*') {
          ++i;
          break;
        }
        uint32_t index = 0;
        const uint32_t digits = i;
        while (i < n && is_ascii_digit(s[i]) && index < 100000) {
          index = index * 10 + static_cast<uint32_t>(s[i++] - '0');
        }
        for (; i < n && is_ascii_digit(s[i]); ++i) index = 100000;
        length = i > digits ? 0 : ident_length(s, n, i);
        if (length == 1 && s[i] == '_') return false;
        if ((i == digits && length == 0) || i + length >= n ||
            s[i + length] != '$') {
          continue;
        }
        if (length == 0 && positional != kAnyPosition && index >= positional) {
          return false;
        }
        i += length + 1;
      }
      // The trait: `x?`, `X?`, `?` or one of the standard library's letters.
      if (i + 1 < n && (s[i] == 'x' || s[i] == 'X') && s[i + 1] == '?') ++i;
      if (i < n && s[i] == '?') {
        ++i;
      } else if ((length = ident_length(s, n, i)) != 0) {
        if (length != 1 || GLOSSMARK_STRCHR("oxXpbeE", s[i]) == nullptr) {
          return false;
        }
        ++i;
      }
    }
    for (uint32_t space = 1; space != 0 && i < n; i += space) {
      const syntax::Decoded cp = syntax::decode_utf8(text, i);
      space = cp.length != 0 && syntax::is_white_space(cp.code_point)
                  ? cp.length
                  : 0;
    }
    if (i == n || s[i] != '}') return false;
    ++i;
  }
  return true;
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
  // The names of the placeholders, for a text that `write!` refuses.
  CountArguments names;
  names.comma_span = span;
  names.binding_span = binding_span;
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
    const char* written = rest.data;
    // A name that runs to the end of the text has no closing brace.
    if (!take_field_name(rest, name) || rest.empty()) return false;
    if (!is_ascii_digit(*written) && !name.raw &&
        syntax::keyword_sets(name.text.view()) == 0) {
      pass_count(names, Str(written, name.text.size()), name.text.view());
    }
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
  const bool well_formed =
      is_well_formed_message(value, positional_field_count(bindings));
  if (well_formed) {
    if (recursive_self) return syntax::Error::at(span, kSelfRecursion);
    new_args.emit_stream(counts.named);
    fmt = Text();
    syntax::append_string_literal(out.view(), fmt);
    displays_self_type = self_type_display;
    prints_path = path;
  } else {
    new_args.truncate(0, 0);
    emit_positional_fields(positional_field_count(bindings), span, binding_span,
                           new_args);
    new_args.emit_stream(names.named);
  }
  args = syntax::moved(new_args);
  return well_formed;
}

}  // namespace glossmark
