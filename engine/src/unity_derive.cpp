// The crate's other translation unit: the derive itself, literals, errors
// and the C entry.
#include "unit_entry.cpp"
#include "unit_expand.cpp"
