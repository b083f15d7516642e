// Four-unit build: the implementation's tokens, its where clause, and
// string literals.
#include "expand.cpp"
#include "syntax/literal.cpp"
#include "where_clause.cpp"
