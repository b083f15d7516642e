#include "fmt.h"

#include "attr.h"
#include "syntax/literal.h"
#include "syntax/parse.h"
#include "syntax/unicode.h"

namespace glossmark {

using syntax::Str;
using syntax::Text;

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

// Whether the placeholder whose name was just read, with `rest` after the
// name, formats with Display: it closes at once, or its options have
// no trait letter (`x`, `e`, `?`, ...) at its end.
bool formats_with_display(Str rest) {
  if (rest.empty()) return false;
  if (rest.front() == '}') return true;
  if (rest.front() != ':') return false;
  uint32_t close = rest.find('}');
  if (close == Str::kNotFound) return false;
  if (close == 1) return true;
  char last = rest[close - 1];
  bool letter = (last >= 'a' && last <= 'z') || (last >= 'A' && last <= 'Z');
  return last != '?' && !letter;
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

bool needs_raw_identifier(Str name) {
  // The words that no edition lets name a field, less the five that cannot
  // be raw, plus those that later editions made keywords.
  static constexpr Str kNeverRaw[] = {"Self", "_", "crate", "self", "super"};
  static constexpr Str kEditionKeywords[] = {"async", "await", "dyn", "gen",
                                             "try"};
  for (Str word : kEditionKeywords) {
    if (name == word) return true;
  }
  if (!syntax::is_reserved_word(name)) return false;
  for (Str word : kNeverRaw) {
    if (name == word) return false;
  }
  return true;
}

syntax::Result<bool> Display::expand_shorthand(Str value) {
  const syntax::SpanId span = fmt_span;
  // The arguments name the derive's own bindings, which resolve as at the
  // call site.
  const syntax::SpanId binding_span = syntax::resolved_at_call_site(span);
  Text out;
  syntax::TokenStream new_args;
  bool recursive_self = false;
  bool self_type_display = false;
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
    new_args.push_punct(',', syntax::Spacing::kAlone, span);
    if (name.raw || needs_raw_identifier(name.text.view())) {
      new_args.push_raw_ident(name.text.view(), binding_span);
    } else {
      new_args.push_ident(name.text.view(), binding_span);
    }
  }
  if (recursive_self) return syntax::Error::at(span, kSelfRecursion);
  fmt = Text();
  syntax::append_string_literal(out.view(), fmt);
  args = syntax::moved(new_args);
  displays_self_type = self_type_display;
  return true;
}

}  // namespace glossmark
