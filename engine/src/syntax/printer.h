// Printing syntax-tree nodes back to tokens, each token with its own span.
// Printing a parsed node gives back exactly the tokens it was parsed from,
// with one exception: a name (of the type, a field, a variant or a type
// parameter) that came alone in an invisible group prints without the group.
#ifndef GLOSSMARK_SYNTAX_PRINTER_H_
#define GLOSSMARK_SYNTAX_PRINTER_H_

#include "syntax/ast.h"
#include "syntax/token.h"

namespace glossmark::syntax {

void print(const DeriveInput& node, TokenStream& out);
void print(const Attribute& node, TokenStream& out);
void print(const Visibility& node, TokenStream& out);
void print(const Generics& node, TokenStream& out);  // params only
void print(const GenericParam& node, TokenStream& out);
void print(const WhereClause& node, TokenStream& out);
void print(const WherePredicate& node, TokenStream& out);
void print(const TypeParamBound& node, TokenStream& out);
void print(const BoundLifetimes& node, TokenStream& out);
void print(const Lifetime& node, TokenStream& out);
void print(const Path& node, TokenStream& out);
void print(const Type& node, TokenStream& out);
void print(const Fields& node, TokenStream& out);
void print(const Variant& node, TokenStream& out);

template <class Node>
TokenStream to_tokens(const Node& node) {
  TokenStream out;
  print(node, out);
  return out;
}

// The impl side of generics for `impl<...>`: lifetimes first, then the other
// parameters in their order, each with attributes and bounds, without
// defaults; nothing when there are no parameters.
void print_impl_generics(const Generics& generics, TokenStream& out);
// The type side for `Name<...>`: the parameters' names only, lifetimes
// first; nothing when there are none.
void print_type_generics(const Generics& generics, TokenStream& out);
// `where` and the predicates as stored; nothing at all when the clause has
// no predicates.
void print_where_clause_for_impl(const WhereClause& clause, TokenStream& out);

}  // namespace glossmark::syntax

#endif  // GLOSSMARK_SYNTAX_PRINTER_H_
