#include "where_clause.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "syntax/error.h"
#include "syntax/token.h"

namespace glossmark {

using syntax::Path;
using syntax::PathSegment;
using syntax::TokenTree;
using syntax::TraitBound;
using syntax::Type;
using syntax::TypeParam;
using syntax::TypeParamBound;
using syntax::TypePredicate;
using syntax::WhereClause;
using syntax::WherePredicate;

namespace {

// Identifiers name the same thing when they read the same (`r#T` is `T`);
// where they came from does not matter.
bool same_ident(const TokenTree& a, const TokenTree& b) {
  return a.text == b.text;
}

std::vector<TraitBound> trait_bounds_of(
    const syntax::Punctuated<TypeParamBound>& bounds) {
  std::vector<TraitBound> out;
  for (const auto& pair : bounds.pairs) {
    if (pair.value.kind == TypeParamBound::Kind::kTrait) {
      out.push_back(pair.value.trait);
    }
  }
  return out;
}

ConstraintEntry* find_entry(std::vector<ConstraintEntry>& table,
                            const TokenTree& ident) {
  for (ConstraintEntry& entry : table) {
    if (same_ident(entry.ident, ident)) return &entry;
  }
  return nullptr;
}

// Like a map insert: a repeated key keeps its first identifier and takes
// the new list.
void insert_entry(std::vector<ConstraintEntry>& table, ConstraintEntry entry) {
  if (ConstraintEntry* existing = find_entry(table, entry.ident)) {
    existing->trait_bounds = std::move(entry.trait_bounds);
    return;
  }
  table.push_back(std::move(entry));
}

std::vector<const TypeParam*> type_params_of(const syntax::Generics& generics) {
  std::vector<const TypeParam*> out;
  for (const auto& pair : generics.params.pairs) {
    if (const auto* type_param = std::get_if<TypeParam>(&pair.value.param)) {
      out.push_back(type_param);
    }
  }
  return out;
}

// `::` for the added bound: the first colon at the call site, the second at
// the mixed site.
syntax::TokenStream mixed_site_path_sep() {
  syntax::TokenStream colons;
  syntax::append_path_sep(colons, syntax::kCallSite, syntax::kMixedSite);
  return colons;
}

}  // namespace

WhereClause generate_where_clause(
    const syntax::Generics& generics,
    const std::optional<WhereClause>& item_where_clause) {
  WhereClause where_clause =
      item_where_clause ? *item_where_clause : new_empty_where_clause();
  ensure_where_clause_has_display_for_all_unconstrained_members(
      where_clause, type_params_of(generics));
  return where_clause;
}

WhereClause new_empty_where_clause() {
  WhereClause where_clause;
  where_clause.where_token = TokenTree::ident("where");
  return where_clause;
}

TypePredicate new_empty_where_type_predicate(TokenTree ident) {
  TypePredicate predicate;
  predicate.bounded_ty = Type::from_ident(std::move(ident));
  predicate.colon = TokenTree::punct(':');
  return predicate;
}

void append_where_clause_type_predicate(WhereClause& where_clause,
                                        TypePredicate predicate) {
  auto& predicates = where_clause.predicates;
  if (!predicates.empty() && !predicates.trailing_punct()) {
    predicates.push_punct(TokenTree::punct(','));
  }
  predicates.push_value(WherePredicate{std::move(predicate)});
}

std::vector<ConstraintEntry> extract_trait_constraints_from_source(
    const WhereClause& where_clause,
    const std::vector<const TypeParam*>& type_params) {
  std::vector<ConstraintEntry> table;
  for (const TypeParam* param : type_params) {
    insert_entry(table,
                 ConstraintEntry{param->ident, trait_bounds_of(param->bounds)});
  }
  for (const auto& pair : where_clause.predicates.pairs) {
    const auto* predicate = std::get_if<TypePredicate>(&pair.value.predicate);
    if (predicate == nullptr) continue;
    // Only a bare identifier can name a parameter; `bare_ident` looks
    // through invisible groups and refuses qualified paths.
    const TokenTree* ident = predicate->bounded_ty.bare_ident();
    if (ident == nullptr) continue;
    ConstraintEntry* entry = find_entry(table, *ident);
    if (entry == nullptr) continue;
    for (TraitBound& bound : trait_bounds_of(predicate->bounds)) {
      entry->trait_bounds.push_back(std::move(bound));
    }
  }
  return table;
}

void ensure_where_clause_has_display_for_all_unconstrained_members(
    WhereClause& where_clause,
    const std::vector<const TypeParam*>& type_params) {
  std::vector<ConstraintEntry> table =
      extract_trait_constraints_from_source(where_clause, type_params);
  for (ConstraintEntry& entry : table) {
    if (entry.trait_bounds.empty()) {
      ensure_display_in_where_clause_for_type(where_clause,
                                              std::move(entry.ident));
    }
  }
}

void ensure_display_in_where_clause_for_type(WhereClause& where_clause,
                                             TokenTree ident) {
  for (auto& pair : where_clause.predicates.pairs) {
    auto* predicate = std::get_if<TypePredicate>(&pair.value.predicate);
    if (predicate == nullptr) continue;
    const TokenTree* bounded = predicate->bounded_ty.bare_ident();
    if (bounded != nullptr && same_ident(*bounded, ident)) {
      add_display_constraint_to_type_predicate(*predicate);
      return;
    }
  }
  TypePredicate predicate = new_empty_where_type_predicate(std::move(ident));
  add_display_constraint_to_type_predicate(predicate);
  append_where_clause_type_predicate(where_clause, std::move(predicate));
}

void add_display_constraint_to_type_predicate(TypePredicate& predicate) {
  TypeParamBound bound;
  bound.kind = TypeParamBound::Kind::kTrait;
  bound.trait.path = join_paths({"core", "fmt", "Display"}, false);
  auto& bounds = predicate.bounds;
  if (!bounds.empty() && !bounds.trailing_punct()) {
    bounds.push_punct(TokenTree::punct('+'));
  }
  // The copied `:` of `T:,` or `+` of `T: 'a +,` is joint in the source;
  // left joint, it would glue onto the `::` of the new path.
  if (bounds.empty()) {
    predicate.colon.spacing = syntax::Spacing::kAlone;
  } else {
    bounds.pairs.back().punct->spacing = syntax::Spacing::kAlone;
  }
  bounds.push_value(std::move(bound));
}

Path join_paths(const std::vector<std::string>& name_segments,
                bool no_leading_colon) {
  if (name_segments.empty()) {
    syntax::abort_with("assertion failed: !name_segments.is_empty()");
  }
  Path path;
  for (const std::string& name : name_segments) {
    PathSegment segment;
    if (!path.segments.empty()) segment.colons_before = mixed_site_path_sep();
    segment.ident = TokenTree::ident(name);
    path.segments.push_back(std::move(segment));
  }
  if (!no_leading_colon) {
    path.segments.front().colons_before = mixed_site_path_sep();
  }
  return path;
}

}  // namespace glossmark
