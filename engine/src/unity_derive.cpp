// The crate's other translation unit: the derive itself, literals and the
// C entry.
#include "attr.cpp"
#include "expand.cpp"
#include "field_arguments.cpp"
#include "fmt.cpp"
#include "lib.cpp"
#include "syntax/literal.cpp"
#include "where_clause.cpp"
