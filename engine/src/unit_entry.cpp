// Four-unit build: message attributes, shorthand and the C entry.
#include "attr.cpp"
#include "fmt.cpp"
#include "lib.cpp"
