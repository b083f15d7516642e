// Four-unit build, the messages: reading message attributes, the shorthand,
// and string literal values, which those two read and write.
#include "attr.cpp"
#include "fmt.cpp"
#include "syntax/literal.cpp"
