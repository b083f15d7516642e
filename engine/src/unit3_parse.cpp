// Three-unit build, the parse: the definition parser with its generics, the
// spanned errors it makes, the keyword table and the Unicode classes of
// identifiers.
#include "syntax/error.cpp"
#include "syntax/keywords.cpp"
#include "syntax/parse.cpp"
#include "syntax/parse_generics.cpp"
#include "syntax/unicode.cpp"
