// Internals of the definition parser, shared by parser.cpp (items,
// attributes, generics, where clauses) and parse_type.cpp (types, paths and
// bounds). Not part of the engine's interface.
#ifndef GLOSSMARK_SYNTAX_PARSER_IMPL_H_
#define GLOSSMARK_SYNTAX_PARSER_IMPL_H_

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "syntax/ast.h"
#include "syntax/error.h"
#include "syntax/parser.h"
#include "syntax/token.h"

namespace glossmark::syntax::parse_detail {

// A read position in one token stream: the whole input, or the contents of
// one group. `end_span` is where "unexpected end of input" points: the
// enclosing group, or the call site for the whole input. The stream must
// outlive the cursor.
class Cursor {
 public:
  Cursor(const TokenStream& tokens, SpanId end_span)
      : tokens_(&tokens), end_span_(end_span) {}

  bool at_end() const { return pos_ >= tokens_->size(); }
  // The token `ahead` places after the current one, or null past the end.
  const TokenTree* peek(std::size_t ahead = 0) const {
    std::size_t at = pos_ + ahead;
    return at < tokens_->size() ? &(*tokens_)[at] : nullptr;
  }
  // The current token, copied with its contents; the cursor moves past it.
  TokenTree take();
  // Every token from here to the end, copied.
  TokenStream take_rest();
  // Where the cursor is, and a copy of the tokens read since `start`.
  std::size_t position() const { return pos_; }
  TokenStream copy_since(std::size_t start) const;
  void skip(std::size_t count = 1) { pos_ += count; }

  // The span of the current token, or the end span when there is none.
  SpanId span() const { return at_end() ? end_span_ : peek()->span; }
  SpanId end_span() const { return end_span_; }

 private:
  const TokenStream* tokens_;
  std::size_t pos_ = 0;
  SpanId end_span_;
};

// A copy of `token` without a group's contents.
TokenTree shallow_copy(const TokenTree& token);

// Token tests at the cursor. Multi-character punctuation arrives as single
// characters whose spacing says whether the next one is glued on.
bool peek_punct(const Cursor& c, char ch, std::size_t ahead = 0);
bool peek_ident(const Cursor& c, std::string_view word, std::size_t ahead = 0);
bool peek_group(const Cursor& c, Delimiter delimiter, std::size_t ahead = 0);
bool at_path_sep(const Cursor& c, std::size_t ahead = 0);  // `::`
bool at_lifetime(const Cursor& c, std::size_t ahead = 0);  // `'a`
// An invisible group holding exactly one lifetime.
bool is_lifetime_fragment(const TokenTree* token);
bool at_arrow(const Cursor& c);     // `->`
bool at_ellipsis(const Cursor& c);  // `...`
// A `:` that does not start `::`.
bool at_single_colon(const Cursor& c, std::size_t ahead = 0);
// A `=` that does not start `==` or `=>`.
bool at_single_eq(const Cursor& c);

// Reserved words that can never name a type, field or parameter. The
// words that only some editions reserve (`async`, `dyn`, `try`...) are left
// out, so older code still parses.
bool is_reserved_word(const TokenTree& token);

// "expected X" at the current token, or "unexpected end of input,
// expected X" at the end span.
Error expected(const Cursor& c, std::string_view what);

// Appends the value of `result` to `out`, or gives back its error. Unlike
// GLOSSMARK_TRY into a local, the value is never held twice in the caller's
// frame, which keeps the deep recursion of types lean.
template <class T>
std::optional<Error> append_value(std::vector<T>& out, Result<T>&& result) {
  if (!result.ok()) return result.error();
  out.push_back(std::move(result).value());
  return std::nullopt;
}

template <class T>
std::optional<Error> append_value(Punctuated<T>& out, Result<T>&& result) {
  if (!result.ok()) return result.error();
  out.push_value(std::move(result).value());
  return std::nullopt;
}

#define GLOSSMARK_TRY_APPEND(list, expr)                                   \
  if (auto append_error_ =                                                 \
          ::glossmark::syntax::parse_detail::append_value((list), (expr))) \
  return *append_error_

// The recursive-descent parser. It counts how deep types and bounds nest and
// stops with an error past kMaxNestingDepth, so that neither the parse nor
// the destruction of what it built can exhaust the stack.
class Parser {
 public:
  // Items (parser.cpp).
  Result<DeriveInput> derive_input(Cursor& c);
  Result<std::vector<Attribute>> outer_attributes(Cursor& c);
  Result<Attribute> attribute(Cursor& c);
  Visibility visibility(Cursor& c);
  Result<TokenTree> name(Cursor& c);
  Result<Generics> generic_params(Cursor& c);
  Result<GenericParam> generic_param(Cursor& c);
  Result<LifetimeParam> lifetime_param(Cursor& c, std::vector<Attribute> attrs);
  Result<TypeParam> type_param(Cursor& c, std::vector<Attribute> attrs);
  Result<ConstParam> const_param(Cursor& c, std::vector<Attribute> attrs);
  Result<TokenStream> const_default_value(Cursor& c);
  Result<WhereClause> where_clause(Cursor& c);
  Result<WherePredicate> where_predicate(Cursor& c);
  Result<DataStruct> data_struct(Cursor& c, Generics& generics);
  Result<DataEnum> data_enum(Cursor& c, Generics& generics);
  Result<DataUnion> data_union(Cursor& c, Generics& generics);
  Result<std::optional<WhereClause>> optional_where_clause(Cursor& c);
  Result<Fields> named_fields(Cursor& c);
  Result<Fields> unnamed_fields(Cursor& c);
  Result<Field> named_field(Cursor& c);
  Result<Field> unnamed_field(Cursor& c);
  Result<Variant> variant(Cursor& c);
  Result<TokenStream> expression(Cursor& c);

  // Types, paths and bounds (parse_type.cpp).
  Result<Type> type(Cursor& c, bool allow_plus);
  Result<Path> path(Cursor& c);
  Result<Lifetime> lifetime(Cursor& c);
  Result<Punctuated<Lifetime>> lifetime_bounds(Cursor& c);
  Result<BoundLifetimes> bound_lifetimes(Cursor& c);
  Result<Punctuated<TypeParamBound>> bounds(Cursor& c, bool allow_plus);
  Result<TypeParamBound> bound(Cursor& c);

 private:
  Result<Type> group_type(Cursor& c);
  Result<Type> paren_or_tuple_type(Cursor& c, bool allow_plus);
  Result<Type> tuple_rest(Cursor& inner, Type& tuple);
  Result<Type> slice_or_array_type(Cursor& c);
  Result<Type> reference_type(Cursor& c);
  Result<Type> pointer_type(Cursor& c);
  Result<Type> single_token_type(Cursor& c, Type::Kind kind);
  Result<Type> trait_object_type(Cursor& c, bool allow_plus);
  Result<Type> for_type(Cursor& c, bool allow_plus);
  Result<Type> bare_fn_type(Cursor& c, TokenStream prefix,
                            std::optional<BoundLifetimes> lifetimes);
  Result<BareFnArg> bare_fn_arg(Cursor& c);
  Result<Type> qualified_path_type(Cursor& c);
  Result<Type> path_type(Cursor& c, bool allow_plus);
  Result<Type> macro_type(Cursor& c, Type& macro);
  Result<Type> trait_object_from(Cursor& c, TraitBound&& first,
                                 bool allow_plus);
  Result<Path> path_tail(Cursor& c, Path path);
  Result<PathSegment> path_segment(Cursor& c, TokenStream colons);
  Result<TokenTree> path_segment_ident(Cursor& c);
  Result<PathArguments> path_arguments(Cursor& c);
  Result<PathArguments> angle_bracketed_arguments(Cursor& c,
                                                  TokenStream turbofish);
  Result<PathArguments> parenthesized_arguments(Cursor& c);
  Result<GenericArgument> generic_argument(Cursor& c);
  Result<GenericArgument> lifetime_argument(Cursor& c);
  Result<GenericArgument> associated_argument(Cursor& c, GenericArgument& arg);
  Result<GenericArgument> invisible_argument(Cursor& c);
  bool starts_const_argument(const Cursor& c) const;
  Result<GenericArgument> const_argument(Cursor& c);
  Result<TraitBound> trait_bound(Cursor& c);
  Result<TypeParamBound> parenthesized_bound(Cursor& c);
  bool starts_bound(const Cursor& c) const;

  int depth_ = 0;
  friend class DepthGuard;
};

// Counts one level of nesting for as long as it lives.
class DepthGuard {
 public:
  explicit DepthGuard(Parser& parser) : depth_(parser.depth_) { ++depth_; }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  bool too_deep() const { return depth_ > kMaxNestingDepth; }

 private:
  int& depth_;
};

}  // namespace glossmark::syntax::parse_detail

#endif  // GLOSSMARK_SYNTAX_PARSER_IMPL_H_
