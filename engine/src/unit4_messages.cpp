// Four-unit build, the messages: reading message attributes, the shorthand,
// string literal values, which those two read and write, and the text and
// array functions of base.h, which these files use most.
#include "attr.cpp"
#include "fmt.cpp"
#include "syntax/base.cpp"
#include "syntax/literal.cpp"
