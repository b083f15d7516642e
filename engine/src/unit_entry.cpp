// Four-unit build: message attributes, shorthand and string literals. The C
// entry is in unit_expand.cpp: split this way, the four units take about as
// long to compile.
#include "attr.cpp"
#include "fmt.cpp"
#include "syntax/literal.cpp"
