// Four-unit build: the C entry, and the implementation's tokens and where
// clause under it.
#include "expand.cpp"
#include "lib.cpp"
#include "where_clause.cpp"
