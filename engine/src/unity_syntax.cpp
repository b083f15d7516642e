// One of the crate's two translation units, which build.rs compiles at once
// when fewer than four compilers may run: the platform layer. Few units
// compile faster than many, since each pays for its headers once; two keep
// two cores busy. With more cores it compiles the four unit_*.cpp instead,
// which these two units are made of.
#include "unit_parse.cpp"
#include "unit_tokens.cpp"
