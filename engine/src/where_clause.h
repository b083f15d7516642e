// Where-clause synthesis: the implementation's where clause keeps the
// definition's own predicates and requires `::core::fmt::Display` of every
// type parameter that has no trait bound anywhere.
#ifndef GLOSSMARK_WHERE_CLAUSE_H_
#define GLOSSMARK_WHERE_CLAUSE_H_

#include <optional>
#include <string>
#include <vector>

#include "syntax/ast.h"

namespace glossmark {

syntax::WhereClause generate_where_clause(
    const syntax::Generics& generics,
    const std::optional<syntax::WhereClause>& item_where_clause);

syntax::WhereClause new_empty_where_clause();
syntax::TypePredicate new_empty_where_type_predicate(syntax::TokenTree ident);
void append_where_clause_type_predicate(syntax::WhereClause& where_clause,
                                        syntax::TypePredicate predicate);

// Ordered by declaration; keyed by identifier text.
struct ConstraintEntry {
  syntax::TokenTree ident;
  std::vector<syntax::TraitBound> trait_bounds;
};
std::vector<ConstraintEntry> extract_trait_constraints_from_source(
    const syntax::WhereClause& where_clause,
    const std::vector<const syntax::TypeParam*>& type_params);

void ensure_where_clause_has_display_for_all_unconstrained_members(
    syntax::WhereClause& where_clause,
    const std::vector<const syntax::TypeParam*>& type_params);
void ensure_display_in_where_clause_for_type(syntax::WhereClause& where_clause,
                                             syntax::TokenTree ident);
void add_display_constraint_to_type_predicate(syntax::TypePredicate& predicate);
syntax::Path join_paths(const std::vector<std::string>& name_segments,
                        bool no_leading_colon);

}  // namespace glossmark

#endif  // GLOSSMARK_WHERE_CLAUSE_H_
