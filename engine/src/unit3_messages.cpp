// Three-unit build, the messages and the tokens: reading message attributes,
// the shorthand, the token buffers and their cursor, and the text and array
// functions of base.h.
#include "attr.cpp"
#include "fmt.cpp"
#include "syntax/base.cpp"
#include "syntax/tokens.cpp"
