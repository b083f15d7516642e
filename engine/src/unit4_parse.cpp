// Four-unit build, the parse: the definition parser less its generics half
// (unit4_tokens_generics.cpp holds that, so that the units take about as
// long), and the spanned errors it makes.
#include "syntax/error.cpp"
#include "syntax/parse.cpp"
