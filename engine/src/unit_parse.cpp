// One of the four translation units that the build script compiles when it
// may run four compilers at once: the definition parser, less its generics half
// (which unit_tokens.cpp holds, so that the units take about as long), and
// the spanned errors it makes.
#include "syntax/error.cpp"
#include "syntax/parse.cpp"
