// One of the crate's two translation units, which the build script compiles
// at once when fewer than four compilers may run: the parse and the token
// buffers under it, and spanned errors. Few units compile faster than many,
// since each pays for its headers once; two keep two cores busy, and the files
// are split between the two so that they take about as long. With more cores it
// compiles the four unit_*.cpp instead, which split the same files another way.
#include "syntax/error.cpp"
#include "syntax/parse.cpp"
#include "syntax/parse_generics.cpp"
#include "syntax/tokens.cpp"
#include "syntax/unicode.cpp"
