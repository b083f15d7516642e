// Two-unit build, the parse: the token buffers and their cursor, the
// definition parser, spanned errors, keywords and the Unicode classes, and
// the reading of the field types that decide how a field is passed. Few
// units compile faster than many, since each pays for its headers once; two
// keep two cores busy, and the files are split so that both take about as
// long.
// The build script compiles these two where cargo runs one or two jobs, and
// the three unit3_*.cpp otherwise; every engine file is in exactly one unit
// of each set (CTest checks it).
#include "field_arguments.cpp"
#include "syntax/error.cpp"
#include "syntax/keywords.cpp"
#include "syntax/parse.cpp"
#include "syntax/parse_generics.cpp"
#include "syntax/tokens.cpp"
#include "syntax/unicode.cpp"
