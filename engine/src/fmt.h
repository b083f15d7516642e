// Shorthand expansion: `{name}` and `{0}` in a message become anonymous
// placeholders with explicit arguments. The pass itself is
// Display::expand_shorthand (attr.h); these are its scanners.
#ifndef GLOSSMARK_FMT_H_
#define GLOSSMARK_FMT_H_

#include "syntax/base.h"

namespace glossmark {

struct FieldBindings;

// The name at the head of `rest`, which must start with `_` or an XID_Start
// character: the longest run of XID_Continue characters, as rustc reads an
// identifier. `rest` is advanced past it.
syntax::Str take_ident(syntax::Str& rest);

// `_` followed by the run of ASCII digits at the head of `rest`, which must
// start with one; `rest` is advanced past the digits.
void take_int(syntax::Str& rest, syntax::Text& name);

// Where the placeholder whose name was just read closes, `rest` starting
// right after the name: the index of its `}`, or Str::kNotFound when neither
// `}` nor options follow. A fill before the alignment may be `}` itself, so
// the closing brace is looked for after it.
uint32_t placeholder_close(syntax::Str rest);

// Whether that placeholder formats with Display: it closes at once, or its
// options have no trait letter (`x`, `e`, `p`, ...) or `?` at their end.
bool formats_with_display(syntax::Str rest);

// The number of positional fields that `bindings` stand for (0 for named
// ones), or kAnyPosition without bindings.
uint32_t positional_field_count(const FieldBindings* bindings);

// For is_well_formed_message: the fields' count is not known, so any
// position that a width or precision names is taken as one of them.
constexpr uint32_t kAnyPosition = 0xFFFFFFFF;

// Whether `text`, with its names read as the shorthand reads them, is a
// format string that `write!` takes when the value's `positional` fields
// are passed by position: every `{` and `}` is doubled or belongs to a
// placeholder whose name, if any, is not `_` and is followed by nothing,
// white space or options that `write!` reads (a standard formatting trait,
// widths and precisions that name existing positions) before its `}`.
bool is_well_formed_message(syntax::Str text, uint32_t positional);

// Whether an identifier must be written raw (`r#type`) to name a field:
// every keyword of any edition, except the five that cannot be raw (`self`,
// `Self`, `super`, `crate`, `_`).
bool needs_raw_identifier(syntax::Str name);

}  // namespace glossmark

#endif  // GLOSSMARK_FMT_H_
