// Three-unit build, the expansion and the entry: the implementation's
// tokens, its where clause, the reading of the field types that decide how
// a field is passed, the string literals that the output is written with,
// and the C entry above them.
#include "expand.cpp"
#include "field_arguments.cpp"
#include "lib.cpp"
#include "syntax/literal.cpp"
#include "where_clause.cpp"
