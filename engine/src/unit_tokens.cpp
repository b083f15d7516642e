// Four-unit build: the token buffers and their cursor, and the Unicode
// classes.
#include "syntax/tokens.cpp"
#include "syntax/unicode.cpp"
