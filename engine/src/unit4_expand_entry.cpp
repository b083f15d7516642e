// Four-unit build, the expansion and the entry: the implementation's tokens,
// its where clause, and the C entry above them.
#include "expand.cpp"
#include "lib.cpp"
#include "where_clause.cpp"
