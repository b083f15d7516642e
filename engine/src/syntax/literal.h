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

// The value of an ASCII hex digit, or -1.
int hex_digit_value(char c);

// How reading one of the escapes that take digits ended.
enum class EscapeRead : uint8_t { kOk, kMalformed, kUnterminated };

// The escapes that take digits, read with `i` just after the `x` or the `u`
// and moved past the escape, its value in `value`. The literal values here
// and the tools' lexer, which also says why an escape is malformed, read
// them with these. `\xHH`: exactly two hex digits, whose value the caller
// bounds (7F outside byte literals).
bool read_hex_escape_digits(Str body, uint32_t& i, uint32_t& value);
// `\u{...}`: one to six hex digits, underscores after the first, naming a
// Unicode scalar value; kUnterminated when the text ends before the brace
// that closes it.
EscapeRead read_unicode_escape_value(Str body, uint32_t& i, uint32_t& value);

// True when `written` is a raw string literal (`r"..."`, `r#"..."#`...).
bool is_raw_string_literal(Str written);

// Appends the written form of an ordinary string literal whose value is
// exactly `value`: `"` and `\` are escaped, as are control characters and
// the text-direction controls; every other character, non-ASCII ones
// included, is written as itself.
void append_string_literal(Str value, Text& out);

}  // namespace glossmark::syntax

#endif  // GLOSSMARK_SYNTAX_LITERAL_H_
