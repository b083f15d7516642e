// Shorthand expansion: `{name}` and `{0}` in a message become anonymous
// placeholders with explicit arguments. The pass itself is
// Display::expand_shorthand (attr.h); these are its scanners.
#ifndef GLOSSMARK_FMT_H_
#define GLOSSMARK_FMT_H_

#include "syntax/base.h"

namespace glossmark {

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

// Whether an identifier must be written raw (`r#type`) to name a field:
// every keyword of any edition, except the five that cannot be raw (`self`,
// `Self`, `super`, `crate`, `_`).
bool needs_raw_identifier(syntax::Str name);

}  // namespace glossmark

#endif  // GLOSSMARK_FMT_H_
