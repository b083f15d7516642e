// Four-unit build: message attributes, shorthand, spanned errors and the C
// entry.
#include "attr.cpp"
#include "fmt.cpp"
#include "lib.cpp"
#include "syntax/error.cpp"
