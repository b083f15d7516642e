// The crate's other translation unit: the C entry and the derive itself.
#include "attr.cpp"
#include "expand.cpp"
#include "fmt.cpp"
#include "lib.cpp"
#include "where_clause.cpp"
