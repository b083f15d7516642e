// The steps of the where-clause synthesis, for where_clause.cpp and its
// tests; the rest of the engine calls generate_where_clause alone.
#ifndef GLOSSMARK_WHERE_CLAUSE_STEPS_H_
#define GLOSSMARK_WHERE_CLAUSE_STEPS_H_

#include "syntax/parse.h"
#include "syntax/tokens.h"
#include "where_clause.h"

namespace glossmark {

ImplWhereClause new_empty_where_clause(const syntax::DeriveInput& input);
TypePredicate new_empty_where_type_predicate(uint32_t ident);
void append_where_clause_type_predicate(ImplWhereClause& where_clause,
                                        TypePredicate predicate);
// How many trait bounds each type parameter carries (in the parameter list
// and in predicates on its bare identifier), by declaration order; entries
// of a repeated name after its first are set to kRepeated.
syntax::Vec<uint32_t> extract_trait_constraints_from_source(
    const ImplWhereClause& where_clause);
inline constexpr uint32_t kRepeated = UINT32_MAX;
void ensure_where_clause_has_display_for_all_unconstrained_members(
    ImplWhereClause& where_clause);
void ensure_display_in_where_clause_for_type(ImplWhereClause& where_clause,
                                             uint32_t ident);
// Marks the definition's predicate `index` (or a new one) for the bound.
void add_display_constraint_to_type_predicate(ImplWhereClause& where_clause,
                                              uint32_t index);
void add_display_constraint_to_type_predicate(TypePredicate& predicate);
// Writes the Display bound's path (and the engine's other paths).
using syntax::join_paths;

}  // namespace glossmark

#endif  // GLOSSMARK_WHERE_CLAUSE_STEPS_H_
