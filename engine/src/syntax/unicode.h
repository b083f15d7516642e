// UTF-8 and the Unicode classes that doc cleaning and shorthand names use.
#ifndef GLOSSMARK_SYNTAX_UNICODE_H_
#define GLOSSMARK_SYNTAX_UNICODE_H_

#include "syntax/base.h"

namespace glossmark::syntax {

// One code point decoded from UTF-8. An invalid sequence (a lone
// continuation byte, a lead F5-FF, a truncated sequence, an overlong form, a
// surrogate or a value past U+10FFFF) and the end of the text give {0, 0}.
// The engine, its tools and its fuzzers all read UTF-8 with this one.
struct Decoded {
  uint32_t code_point = 0;
  uint32_t length = 0;
};
Decoded decode_utf8(Str text, uint32_t pos);

// Writes `cp` (a Unicode scalar value) as UTF-8 to `out`, which has room
// for four bytes, and returns how many it wrote. The engine and its tools
// both write UTF-8 with this one.
uint32_t encode_utf8(uint32_t cp, char* out);

// Appends `cp` (a Unicode scalar value) encoded as UTF-8.
void append_utf8(Text& out, uint32_t cp);

bool is_white_space(uint32_t cp);   // the White_Space property
bool is_xid_start(uint32_t cp);     // XID_Start (`_` is not one)
bool is_xid_continue(uint32_t cp);  // XID_Continue (`_` and digits are)

}  // namespace glossmark::syntax

#endif  // GLOSSMARK_SYNTAX_UNICODE_H_
