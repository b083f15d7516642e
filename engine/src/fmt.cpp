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
  // `, name = name` for each field passed, in the order they were added.
  syntax::TokenStream named;
  syntax::SpanId comma_span = syntax::kCallSite;
  syntax::SpanId binding_span = syntax::kCallSite;
};

// Passes the field `name` as the named argument `name = name`, once however
// many counts name it.
void pass_count(CountArguments& counts, Str name) {
  // Each argument is four tokens, the second its name.
  const syntax::TokenBuffer passed = counts.named.view();
  for (uint32_t token = 1; token < passed.size; token += 4) {
    if (passed.text_of(token) == name) return;
  }
  counts.named.emit_punct(',', syntax::Spacing::kAlone, counts.comma_span);
  counts.named.emit_ident(name, counts.binding_span);
  counts.named.emit_punct('=', syntax::Spacing::kAlone, counts.comma_span);
  counts.named.emit_ident(name, counts.binding_span);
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

// The index after the white space that starts at byte `i` of `text`.
uint32_t skip_white_space(Str text, uint32_t i) {
  for (uint32_t space = 1; space != 0 && i < text.size; i += space) {
    const syntax::Decoded cp = syntax::decode_utf8(text, i);
    space =
        cp.length != 0 && syntax::is_white_space(cp.code_point) ? cp.length : 0;
  }
  return i;
}

// Appends the bytes of `s` from `copied` up to `end` to `out`.
void copy_up_to(const char* s, uint32_t end, uint32_t copied, Text& out) {
  out.append(Str(s + copied, end - copied));
}

// A count of positional fields that stands for any number of them: that of
// a message read with no bindings.
constexpr uint32_t kAnyPosition = 0xFFFFFFFF;

// The number of positional fields that `bindings` stand for (0 for named
// ones), or kAnyPosition without bindings.
uint32_t positional_field_count(const FieldBindings* bindings) {
  if (bindings == nullptr) return kAnyPosition;
  const syntax::Fields& fields = *bindings->fields;
  return fields.kind == syntax::Fields::Kind::kUnnamed ? fields.types.size()
                                                       : 0;
}

// Appends `, _0 , _1 ...` for the value's positional fields, the commas at
// `comma_span` and the bindings at `binding_span`.
void emit_positional_fields(uint32_t count, syntax::SpanId comma_span,
                            syntax::SpanId binding_span, TokenStream& out) {
  for (uint32_t index = 0; count != kAnyPosition && index < count; ++index) {
    char name[12];
    uint32_t at = 12;
    uint32_t rest = index;
    do {
      name[--at] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
    name[--at] = '_';
    out.emit_punct(',', syntax::Spacing::kAlone, comma_span);
    out.emit_ident(Str(name + at, 12 - at), binding_span);
  }
}

}  // namespace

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

syntax::Result<bool> Display::expand_shorthand(Str value,
                                               const FieldBindings* bindings) {
  const syntax::SpanId span = fmt_span;
  // The arguments name the derive's own bindings, which resolve as at the
  // call site.
  const syntax::SpanId binding_span = syntax::resolved_at_call_site(span);
  const uint32_t positional = positional_field_count(bindings);
  // The text is read by index, as in the helpers above. `out` gets the
  // rewritten text: what lies between `copied` and a name or count that the
  // pass rewrites is copied as it is.
  const char* s = value.data;
  const uint32_t n = value.size;
  uint32_t copied = 0;
  Text out;
  Text digits_name;
  syntax::TokenStream new_args;
  // The counts' fields, `, _1 = _1`, and, for a text that `write!` refuses,
  // the placeholders' names, `, a = a`.
  CountArguments counts;
  counts.comma_span = span;
  counts.binding_span = binding_span;
  CountArguments names;
  names.comma_span = span;
  names.binding_span = binding_span;
  bool abandoned = false;
  bool well_formed = true;
  bool undecided = false;
  bool word_after_position = false;
  // A precision `.*` takes one more anonymous argument, which would then be
  // one of the counts' named ones.
  bool star_precision = false;
  bool recursive_self = false;
  bool self_type_display = false;
  bool path = false;
  for (uint32_t i = 0; i < n;) {
    const char open = s[i++];
    if (open != '{' && open != '}') continue;
    if (i < n && s[i] == open) {
      ++i;  // `{{` or `}}`
      continue;
    }
    if (open == '}') {
      well_formed = false;  // a `}` that closes nothing
      continue;
    }
    // The name: a position, an identifier, `r#` and a keyword. With none
    // (`{}`, `{:?}`, `{ a}`), or one that runs to the end of the text, the
    // pass leaves the text as it is, and reads on only to tell whether
    // `write!` takes it.
    uint32_t length = 0;
    while (i + length < n && is_ascii_digit(s[i + length])) ++length;
    const bool digits = length != 0;
    if (!digits) length = ident_length(s, n, i);
    Str name(s + i, length);
    bool raw = false;
    if (length == 1 && s[i] == 'r' && i + 2 < n && s[i + 1] == '#') {
      const uint32_t word = ident_length(s, n, i + 2);
      raw = word != 0 && needs_raw_identifier(Str(s + i + 2, word));
      if (raw) {
        name = Str(s + i + 2, word);
        length += 1 + word;
      }
    }
    well_formed &= !(length == 1 && s[i] == '_');
    abandoned |= length == 0 || i + length == n;
    if (!abandoned) {
      copy_up_to(s, i, copied, out);
      copied = i + length;
      if (digits) {
        digits_name.resize_down(0);
        digits_name.push('_');
        digits_name.append(name);
        name = digits_name.view();
      } else if (!raw && syntax::keyword_sets(name) == 0) {
        pass_count(names, name);
      }
      const Str rest(s + copied, n - copied);
      if (!raw && formats_with_display(rest)) {
        recursive_self |= name == Str("self");
        self_type_display |= name == Str("Self");
      }
      path |=
          emit_field_argument(bindings, name, raw || needs_raw_identifier(name),
                              rest, span, binding_span, new_args);
    }
    i += length;
    // `{0a}` reads as `{a}`, which leaves the argument `_0` over, unless a
    // precision `.*` takes it.
    const uint32_t word = digits ? ident_length(s, n, i) : 0;
    word_after_position |= word != 0;
    i += word;
    // `{a{{}` loses its name and reads as `{{` and `{}`, which `write!` may
    // take: such a text is not judged.
    if (length != 0 && i < n && s[i] == '{') {
      undecided = true;
      continue;
    }
    // Nor is white space before the `:`, which newer releases allow.
    const uint32_t after_space = skip_white_space(value, i);
    if (after_space != i && after_space < n && s[after_space] == ':') {
      undecided = true;
      continue;
    }
    if (i < n && s[i] == ':') {
      // Fill and alignment (a fill may be `{` or `}`, which are then no
      // braces), sign, `#`, and `0`, which with a `$` after it is a width
      // taken from argument 0, else the zero flag.
      ++i;
      i += alignment_length(Str(s + i, n - i));
      if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
      if (i < n && s[i] == '#') ++i;
      if (i < n && s[i] == '0' && !(i + 1 < n && s[i + 1] == '$')) ++i;
      // The width, then the precision after a `.`: a number, `*` (for the
      // precision), or a position or a name followed by `$`. A position
      // names the field at that index as rustc reads the number (`01$` is
      // field 1), and becomes `_1$`, with the field passed as `_1 = _1`.
      // After a width by name the precision is left as it is written, a
      // position in it naming the call's own arguments.
      bool named_width = false;
      for (uint32_t count = 0; count < 2; ++count) {
        if (count == 1 && (i == n || s[i] != '.')) break;
        if (count == 1 && ++i < n && s[i] == '*') {
          ++i;
          star_precision |= !named_width;
          break;
        }
        const uint32_t start = i;
        uint32_t zeros = 0;
        while (i < n && s[i] == '0' && i + 1 < n && is_ascii_digit(s[i + 1])) {
          ++i;
          ++zeros;
        }
        uint32_t index = 0;
        while (i < n && is_ascii_digit(s[i])) {
          index = index < 100000
                      ? index * 10 + static_cast<uint32_t>(s[i] - '0')
                      : index;
          ++i;
        }
        length = i > start ? 0 : ident_length(s, n, i);
        well_formed &= !(length == 1 && s[i] == '_');
        if ((i == start && length == 0) || i + length >= n ||
            s[i + length] != '$') {
          continue;
        }
        named_width |= length != 0;
        if (length == 0 && !named_width) {
          well_formed &= positional == kAnyPosition || index < positional;
          if (!abandoned) {
            copy_up_to(s, start, copied, out);
            const uint32_t at = out.size();
            out.push('_');
            out.append(Str(s + start + zeros, i - start - zeros));
            pass_count(counts, Str(out.view().data + at, out.size() - at));
            copied = i;
          }
        }
        i += length + 1;
      }
      // The trait: `x?`, `X?`, `?`, or one of the standard library's
      // letters.
      if (i + 1 < n && (s[i] == 'x' || s[i] == 'X') && s[i + 1] == '?') ++i;
      if (i < n && s[i] == '?') {
        ++i;
      } else if ((length = ident_length(s, n, i)) != 0) {
        well_formed &=
            length == 1 && GLOSSMARK_STRCHR("oxXpbeE", s[i]) != nullptr;
        i += length;
      }
    }
    i = skip_white_space(value, i);
    if (i < n && s[i] == '}') {
      ++i;
    } else {
      well_formed = false;
    }
  }
  well_formed = undecided || (well_formed && !word_after_position) ||
                (well_formed && star_precision);
  // With `.*` the anonymous arguments would run on into the named ones.
  if (abandoned || (star_precision && !counts.named.empty())) {
    reported_over_whole_message = !well_formed;
    return false;
  }
  if (!well_formed) {
    // A text that `write!` refuses is left as written, so that rustc
    // reports its own error for it, with the fields passed as a hand-written
    // call passes them: by position, and by name for the names it holds.
    args = TokenStream();
    emit_positional_fields(positional, span, binding_span, args);
    args.emit_stream(names.named);
    reported_over_whole_message = true;
    return false;
  }
  if (recursive_self) return syntax::Error::at(span, kSelfRecursion);
  copy_up_to(s, n, copied, out);
  new_args.emit_stream(counts.named);
  fmt = Text();
  syntax::append_string_literal(out.view(), fmt);
  args = syntax::moved(new_args);
  displays_self_type = self_type_display;
  prints_path = path;
  return true;
}

}  // namespace glossmark
