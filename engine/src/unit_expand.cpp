// Four-unit build: struct and enum expansion and where-clause synthesis.
#include "expand.cpp"
#include "where_clause.cpp"
