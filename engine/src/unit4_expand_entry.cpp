// Four-unit build, the expansion and the entry: the implementation's tokens,
// how field arguments reach its write calls, its where clause, and the C
// entry above them.
#include "expand.cpp"
#include "field_arguments.cpp"
#include "lib.cpp"
#include "where_clause.cpp"
