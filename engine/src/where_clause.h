// The where clause of the generated implementation: the definition's own
// clause, exactly as written, plus `::core::fmt::Display` for every type
// parameter that carries no trait bound at all.
#ifndef GLOSSMARK_WHERE_CLAUSE_H_
#define GLOSSMARK_WHERE_CLAUSE_H_

#include "syntax/parse.h"
#include "syntax/tokens.h"

namespace glossmark {

// A new predicate `T: ::core::fmt::Display`, `T` being the parameter's own
// identifier (an input record, so it keeps its location).
struct TypePredicate {
  uint32_t ident = syntax::kNoToken;
  bool has_display = false;
};

// The implementation's where clause. The definition's predicates stay in
// the input and are referred to by index; what the synthesis adds is kept
// beside them: a Display bound at the end of some of them, and new
// predicates after them.
struct WhereClause {
  const syntax::DeriveInput* input = nullptr;
  uint32_t where_token = syntax::kNoToken;  // kNoToken: a new `where`
  syntax::Slice predicates;                 // the definition's, if any
  syntax::Range tokens;                     // their tokens and commas
  bool trailing_comma = false;
  syntax::Vec<uint8_t> extended;  // per definition predicate: Display added
  syntax::Vec<TypePredicate> appended;

  bool has_predicates() const {
    return !predicates.empty() || !appended.empty();
  }
  // `where` and the predicates, or nothing without predicates.
  void emit_tokens(syntax::TokenStream& out) const;
};

WhereClause generate_where_clause(const syntax::DeriveInput& input);
WhereClause new_empty_where_clause(const syntax::DeriveInput& input);
TypePredicate new_empty_where_type_predicate(uint32_t ident);
void append_where_clause_type_predicate(WhereClause& where_clause,
                                        TypePredicate predicate);
// How many trait bounds each type parameter carries (in the parameter list
// and in predicates on its bare identifier), by declaration order; entries
// of a repeated name after its first are set to kRepeated.
syntax::Vec<uint32_t> extract_trait_constraints_from_source(
    const WhereClause& where_clause);
inline constexpr uint32_t kRepeated = UINT32_MAX;
void ensure_where_clause_has_display_for_all_unconstrained_members(
    WhereClause& where_clause);
void ensure_display_in_where_clause_for_type(WhereClause& where_clause,
                                             uint32_t ident);
// Marks the definition's predicate `index` (or a new one) for the bound.
void add_display_constraint_to_type_predicate(WhereClause& where_clause,
                                              uint32_t index);
void add_display_constraint_to_type_predicate(TypePredicate& predicate);
// Writes the Display bound's path (and the engine's other paths).
using syntax::join_paths;

}  // namespace glossmark

#endif  // GLOSSMARK_WHERE_CLAUSE_H_
