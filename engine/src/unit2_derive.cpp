// Two-unit build, the derive: messages, shorthand, the implementation and
// its where clause, the C entry, and the string literals that messages are
// read from and written as.
#include "attr.cpp"
#include "expand.cpp"
#include "fmt.cpp"
#include "lib.cpp"
#include "syntax/base.cpp"
#include "syntax/literal.cpp"
#include "where_clause.cpp"
