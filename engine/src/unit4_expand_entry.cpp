// Four-unit build, the expansion and the entry: the implementation's tokens,
// its where clause, the C entry above them, and the text and array
// functions of base.h.
#include "expand.cpp"
#include "lib.cpp"
#include "syntax/base.cpp"
#include "where_clause.cpp"
