// Four-unit build: the C entry, and the implementation's tokens, how field
// arguments reach its write calls, and its where clause under it.
#include "expand.cpp"
#include "field_arguments.cpp"
#include "lib.cpp"
#include "where_clause.cpp"
