// Two-unit build, the derive: messages, shorthand, the implementation and
// its where clause, the C entry, the string literals that messages are
// read from and written as, and the text and array functions of base.h,
// which these files use most.
#include "attr.cpp"
#include "expand.cpp"
#include "fmt.cpp"
#include "lib.cpp"
#include "syntax/base.cpp"
#include "syntax/literal.cpp"
#include "where_clause.cpp"
