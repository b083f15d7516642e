// The synthesis of the implementation's where clause, and its emitter.
#include "where_clause.h"

#include "where_clause_steps.h"

namespace glossmark {

using syntax::DeriveInput;
using syntax::GenericParam;
using syntax::kNoToken;
using syntax::Spacing;
using syntax::Str;
using syntax::TokenBuffer;
using syntax::TokenStream;
using syntax::WherePredicate;

namespace {

// Identifiers name the same thing when they read the same (`r#T` is `T`);
// where they came from does not matter.
bool same_ident(const TokenBuffer& input, uint32_t a, uint32_t b) {
  return input.text_of(a) == input.text_of(b);
}

// Bounds that are not traits add nothing, so a list of only those counts as 0 and its parameter
// can still get Display.
uint32_t trait_bound_count(const DeriveInput& input, syntax::Slice bounds) {
  uint32_t count = 0;
  for (uint32_t b = bounds.begin; b < bounds.end; ++b) {
    if (input.bounds[b].is_trait) ++count;
  }
  return count;
}

// `::core::fmt::Display`, whose second colons sit at the mixed site (the
// implementation frame's paths have theirs at the call site).
void emit_display_path(TokenStream& out) {
  static constexpr Str kNames[] = {"core", "fmt", "Display"};
  join_paths(GLOSSMARK_STR_LIST(kNames), false, out, syntax::kCallSite,
             syntax::kMixedSite);
}

// Copies the definition's predicates with their commas, adding the Display
// bound where the synthesis asked for it.
void emit_definition_predicates(const ImplWhereClause& clause,
                                TokenStream& out) {
  const DeriveInput& input = *clause.input;
  const TokenBuffer& tokens = *input.buffer;
  uint32_t pos = clause.tokens.begin;
  for (uint32_t k = 0; k < clause.predicates.size(); ++k) {
    if (!clause.extended[k]) continue;
    const WherePredicate& predicate =
        input.predicates[clause.predicates.begin + k];
    uint32_t base = out.size() - pos;
    out.copy(tokens, pos, predicate.tokens.end);
    pos = predicate.tokens.end;
    // The copied `:` of `T:,` or `+` of `T: 'a +,` is joint in the source;
    // left joint, it would glue onto the `::` of the new path.
    bool no_bounds = predicate.bounds.empty();
    uint32_t glued = no_bounds ? predicate.colon : predicate.trailing_plus;
    if (glued != kNoToken) {
      out.record(base + glued).detail = GLOSSMARK_SPACING_ALONE;
    }
    if (!no_bounds && predicate.trailing_plus == kNoToken) {
      out.emit_punct('+');
    }
    emit_display_path(out);
  }
  out.copy(tokens, pos, clause.tokens.end);
}

}  // namespace

void ImplWhereClause::emit_tokens(TokenStream& out) const {
  if (!has_predicates()) return;
  if (where_token == kNoToken) {
    out.emit_ident("where");
  } else {
    out.copy_token(*input->buffer, where_token);
  }
  emit_definition_predicates(*this, out);
  bool ends_in_comma = predicates.empty() || trailing_comma;
  for (const TypePredicate& predicate : appended) {
    if (!ends_in_comma) out.emit_punct(',');
    ends_in_comma = false;
    out.copy_token(*input->buffer, predicate.ident);
    out.emit_punct(':');
    if (predicate.has_display) emit_display_path(out);
  }
}

ImplWhereClause generate_where_clause(const DeriveInput& input) {
  const syntax::WhereClause& own = input.generics.where_clause;
  ImplWhereClause where_clause = new_empty_where_clause(input);
  if (own.where_token != kNoToken) {
    where_clause.where_token = own.where_token;
    where_clause.predicates = own.predicates;
    where_clause.tokens = own.tokens;
    where_clause.trailing_comma = own.trailing_comma;
    for (uint32_t k = 0; k < own.predicates.size(); ++k) {
      where_clause.extended.push_back(false);
    }
  }
  ensure_where_clause_has_display_for_all_unconstrained_members(where_clause);
  return where_clause;
}

ImplWhereClause new_empty_where_clause(const DeriveInput& input) {
  ImplWhereClause where_clause;
  where_clause.input = &input;
  return where_clause;
}

TypePredicate new_empty_where_type_predicate(uint32_t ident) {
  TypePredicate predicate;
  predicate.ident = ident;
  return predicate;
}

void append_where_clause_type_predicate(ImplWhereClause& where_clause,
                                        TypePredicate predicate) {
  where_clause.appended.push_back(predicate);
}

syntax::Vec<uint32_t> extract_trait_constraints_from_source(
    const ImplWhereClause& where_clause) {
  const DeriveInput& input = *where_clause.input;
  const TokenBuffer& tokens = *input.buffer;
  syntax::Vec<uint32_t> table;
  syntax::Slice params = input.generics.params;
  for (uint32_t p = params.begin; p < params.end; ++p) {
    const GenericParam& param = input.param_list[p];
    if (param.kind != GenericParam::Kind::kType) {
      table.push_back(kRepeated);
      continue;
    }
    // A repeated name is one entry, at its first parameter, counting the
    // bounds of the last parameter of that name (rustc rejects the
    // definition anyway; the clause must only stay well formed).
    uint32_t entry = p - params.begin;
    for (uint32_t q = params.begin; q < p; ++q) {
      if (input.param_list[q].kind == GenericParam::Kind::kType &&
          table[q - params.begin] != kRepeated &&
          same_ident(tokens, input.param_list[q].ident, param.ident)) {
        entry = q - params.begin;
        break;
      }
    }
    uint32_t count = trait_bound_count(input, param.bounds);
    if (entry == p - params.begin) {
      table.push_back(count);
    } else {
      table[entry] = count;
      table.push_back(kRepeated);
    }
  }
  for (uint32_t k = 0; k < where_clause.predicates.size(); ++k) {
    const WherePredicate& predicate =
        input.predicates[where_clause.predicates.begin + k];
    if (!predicate.is_type || predicate.bounded_ident == kNoToken) continue;
    for (uint32_t p = params.begin; p < params.end; ++p) {
      if (table[p - params.begin] == kRepeated) continue;
      if (same_ident(tokens, input.param_list[p].ident,
                     predicate.bounded_ident)) {
        table[p - params.begin] += trait_bound_count(input, predicate.bounds);
        break;
      }
    }
  }
  return table;
}

void ensure_where_clause_has_display_for_all_unconstrained_members(
    ImplWhereClause& where_clause) {
  syntax::Vec<uint32_t> table =
      extract_trait_constraints_from_source(where_clause);
  const DeriveInput& input = *where_clause.input;
  // Declaration order: the clause means the same in any order.
  for (uint32_t k = 0; k < table.size(); ++k) {
    if (table[k] == 0) {
      ensure_display_in_where_clause_for_type(
          where_clause,
          input.param_list[input.generics.params.begin + k].ident);
    }
  }
}

void ensure_display_in_where_clause_for_type(ImplWhereClause& where_clause,
                                             uint32_t ident) {
  const DeriveInput& input = *where_clause.input;
  for (uint32_t k = 0; k < where_clause.predicates.size(); ++k) {
    const WherePredicate& predicate =
        input.predicates[where_clause.predicates.begin + k];
    if (predicate.is_type && predicate.bounded_ident != kNoToken &&
        same_ident(*input.buffer, predicate.bounded_ident, ident)) {
      add_display_constraint_to_type_predicate(where_clause, k);
      return;
    }
  }
  TypePredicate predicate = new_empty_where_type_predicate(ident);
  add_display_constraint_to_type_predicate(predicate);
  append_where_clause_type_predicate(where_clause, predicate);
}

void add_display_constraint_to_type_predicate(ImplWhereClause& where_clause,
                                              uint32_t index) {
  where_clause.extended[index] = true;
}

void add_display_constraint_to_type_predicate(TypePredicate& predicate) {
  predicate.has_display = true;
}

}  // namespace glossmark
