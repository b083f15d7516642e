// Four-unit build, the tokens and generics: the token buffers and their
// cursor, the generics half of the definition parser, and the reading of
// the field types that decide how a field is passed.
#include "field_arguments.cpp"
#include "syntax/parse_generics.cpp"
#include "syntax/tokens.cpp"
