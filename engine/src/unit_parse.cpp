// One of the four translation units that build.rs compiles when it may run
// four compilers at once: the definition parser.
#include "syntax/parse.cpp"
