// The where clause of the generated implementation: the definition's own
// clause, exactly as written, plus `::core::fmt::Display` for every type
// parameter that carries no trait bound at all. The steps of the synthesis
// are in where_clause_steps.h.
#ifndef GLOSSMARK_WHERE_CLAUSE_H_
#define GLOSSMARK_WHERE_CLAUSE_H_

#include "syntax/parse.h"
#include "syntax/tokens.h"

namespace glossmark {

// A new predicate `T: ::core::fmt::Display`, `T` being the parameter's own
// identifier (an input record, so it keeps its location).
struct TypePredicate {
  uint32_t ident = syntax::kNoToken;
  // Whether the bound is written after the colon. A predicate starts
  // without it (`T:`) and the synthesis adds it to every one it appends.
  bool has_display = false;
};

// The implementation's where clause, built from the definition's own
// (syntax::WhereClause). The definition's predicates stay in the input and are
// referred to by index; what the synthesis adds is kept beside them: a Display
// bound at the end of some of them, and new predicates after them.
struct ImplWhereClause {
  const syntax::DeriveInput* input = nullptr;
  uint32_t where_token = syntax::kNoToken;  // kNoToken: a new `where`
  syntax::Slice predicates;                 // the definition's, if any
  syntax::Range tokens;                     // their tokens and commas
  bool trailing_comma = false;
  // One per definition predicate: whether the Display bound is added at
  // its end.
  syntax::Vec<bool> extended;
  syntax::Vec<TypePredicate> appended;

  bool has_predicates() const {
    return !predicates.empty() || !appended.empty();
  }
  // `where` and the predicates, or nothing without predicates.
  void emit_tokens(syntax::TokenStream& out) const;
};

// The definition's where clause with Display required of each type
// parameter without a trait bound.
ImplWhereClause generate_where_clause(const syntax::DeriveInput& input);

}  // namespace glossmark

#endif  // GLOSSMARK_WHERE_CLAUSE_H_
