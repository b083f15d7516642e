// String literal values: reading the value of a written literal, and writing
// a new literal for a given value.
#ifndef GLOSSMARK_SYNTAX_LITERAL_H_
#define GLOSSMARK_SYNTAX_LITERAL_H_

#include "syntax/base.h"

namespace glossmark::syntax {

// Appends to `out` the value of a string literal written as `"..."` or
// `r#"..."#` (any number of `#`), with every escape resolved: \n \r \t \\ \0
// \' \" \xHH (up to 7F), \u{...} (a Unicode scalar value, underscores
// allowed) and the line continuation (backslash, line feed, then the leading
// white space of the next line is skipped). Raw strings are taken as
// written. A literal with a suffix, a byte or C string, any other literal or
// a malformed escape gives false. Carriage returns in a literal's text are
// kept only as part of "\r\n", which reads as "\n", as the compiler reads
// source.
bool string_literal_value(Str written, Text& out);

// True when `written` is a raw string literal (`r"..."`, `r#"..."#`...).
bool is_raw_string_literal(Str written);

// Appends the written form of an ordinary string literal whose value is
// exactly `value`: `"` and `\` are escaped, as are control characters and
// the text-direction controls; every other character, non-ASCII ones
// included, is written as itself.
void append_string_literal(Str value, Text& out);

}  // namespace glossmark::syntax

#endif  // GLOSSMARK_SYNTAX_LITERAL_H_
