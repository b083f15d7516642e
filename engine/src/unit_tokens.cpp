// Four-unit build: the token buffers, literals, Unicode classes and errors.
#include "syntax/error.cpp"
#include "syntax/literal.cpp"
#include "syntax/tokens.cpp"
#include "syntax/unicode.cpp"
