// One of the crate's two translation units (build.rs compiles both, in
// parallel): the platform layer. Few units compile faster than many, since
// each pays for its headers once; the split keeps two cores busy.
#include "syntax/error.cpp"
#include "syntax/literal.cpp"
#include "syntax/parse.cpp"
#include "syntax/tokens.cpp"
#include "syntax/unicode.cpp"
