// Four-unit build, the parse: the definition parser less its generics half
// (unit4_tokens_generics.cpp holds that, so that the units take about as
// long), the spanned errors it makes, the keyword table and the Unicode
// classes of identifiers.
#include "syntax/error.cpp"
#include "syntax/keywords.cpp"
#include "syntax/parse.cpp"
#include "syntax/unicode.cpp"
