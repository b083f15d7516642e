// Four-unit build, the tokens and generics: the token buffers and their
// cursor, the Unicode classes, and the generics half of the definition
// parser.
#include "syntax/parse_generics.cpp"
#include "syntax/tokens.cpp"
#include "syntax/unicode.cpp"
