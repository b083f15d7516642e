// The syntax tree of one Rust type definition (struct, enum or union).
//
// Every node keeps the tokens it was parsed from: leaf tokens are stored as
// TokenTree values with their own spans, and a delimited group is stored as
// a TokenTree of kind kGroup whose `children` are left empty while its parsed
// contents live in the node (the printer rebuilds the group around them).
// Where a node holds code that the system never looks inside (expressions,
// attribute arguments, macro bodies), it keeps those tokens verbatim.
//
// Printing a node (printer.h) gives back its tokens, each with its own span;
// a node built by the engine prints from the same structure.
#ifndef GLOSSMARK_SYNTAX_AST_H_
#define GLOSSMARK_SYNTAX_AST_H_

#include <cstddef>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "syntax/token.h"

namespace glossmark::syntax {

// Values separated by one-token punctuation (`,` or `+`). `punct` of the last
// pair is set exactly when the list has a trailing separator.
template <class T>
struct Punctuated {
  struct Pair {
    T value;
    std::optional<TokenTree> punct;
  };
  std::vector<Pair> pairs;

  bool empty() const { return pairs.empty(); }
  std::size_t size() const { return pairs.size(); }
  bool trailing_punct() const {
    return !pairs.empty() && pairs.back().punct.has_value();
  }
  void push_value(T value) {
    pairs.push_back({std::move(value), std::nullopt});
  }
  void push_punct(TokenTree punct) { pairs.back().punct = std::move(punct); }
};

struct Type;
struct TypeParamBound;
struct GenericParam;

// `'a`: a joint `'` followed by an identifier, as rustc presents it.
struct Lifetime {
  TokenTree apostrophe;
  TokenTree ident;
  // Set when it came as `$lt:lifetime`, an invisible group (children empty)
  // that printing puts back around it.
  std::optional<TokenTree> invisible;
};

// `for<'a, 'b>`
struct BoundLifetimes {
  TokenTree for_token;
  TokenTree lt;
  Punctuated<GenericParam> lifetimes;  // lifetime parameters only
  TokenTree gt;
};

// One argument inside `<...>` of a path segment.
struct GenericArgument;

// `<A, 'b, N, Item = T, Iter: Bound>` (optionally after a turbofish `::`),
// or `(A, B) -> C` as in `Fn(A, B) -> C`.
struct PathArguments {
  enum class Kind { kNone, kAngleBracketed, kParenthesized };
  Kind kind = Kind::kNone;
  // kAngleBracketed
  TokenStream turbofish;  // `::` before `<`, or empty
  TokenTree lt;
  Punctuated<GenericArgument> args;
  TokenTree gt;
  // kParenthesized
  TokenTree paren;  // the group, children empty
  Punctuated<Type> inputs;
  TokenStream arrow;         // `->` (two tokens) or empty
  std::vector<Type> output;  // zero or one type
};

// One segment: the `::` before it (empty for the first segment of a path
// without a leading `::`), its identifier and its arguments.
struct PathSegment {
  TokenStream colons_before;
  TokenTree ident;
  PathArguments arguments;
};

struct Path {
  std::vector<PathSegment> segments;
  bool has_leading_colon() const {
    return !segments.empty() && !segments.front().colons_before.empty();
  }
};

// `<T as Trait>` in front of `::Assoc`: the angle brackets, the self type,
// and the `as` and trait path when present. The path after it is in
// Type::path; `position` is how many of its segments belong to the trait.
struct QSelf {
  TokenTree lt;
  std::vector<Type> ty;  // exactly one
  std::optional<TokenTree> as_token;
  std::size_t position = 0;
  TokenTree gt;
};

struct Attribute;

// One parameter of a fn pointer type: attributes, an optional `name:` (or
// `_:`), and a type; or the variadic `...` (optionally named) of
// `extern "C" fn(x: i32, ...)`.
struct BareFnArg {
  std::vector<Attribute> attrs;
  TokenStream name_colon;  // `name :` or empty
  std::vector<Type> ty;    // exactly one, unless variadic
  TokenStream variadic;    // `...` (three puncts) or empty
};

struct Type {
  enum class Kind {
    kPath,         // `T`, `::a::B<C>`, `<T as Tr>::X`
    kReference,    // `&'a mut T`
    kPtr,          // `*const T`, `*mut T`
    kSlice,        // `[T]`
    kArray,        // `[T; N]`
    kTuple,        // `()`, `(A,)`, `(A, B)`
    kParen,        // `(T)`
    kBareFn,       // `for<'a> unsafe extern "C" fn(A, ...) -> R`
    kTraitObject,  // `dyn A + B`, or a bare `A + 'a` in some positions
    kImplTrait,    // `impl A + B`
    kNever,        // `!`
    kInfer,        // `_`
    kMacro,        // `m!(...)`
    kGroup,        // an invisible group from a macro_rules! fragment
  };
  Kind kind = Kind::kPath;

  // kPath, and the macro path of kMacro.
  std::optional<QSelf> qself;
  Path path;

  // Leading tokens, by kind: kReference `&` and its lifetime; kPtr `*`;
  // kTraitObject `dyn` (or empty); kImplTrait `impl`; kNever `!`;
  // kInfer `_`; kMacro `!`. kBareFn keeps `for<..>`, `unsafe`, `extern`,
  // the ABI literal and `fn` here.
  TokenStream prefix;
  std::optional<Lifetime> lifetime;     // kReference
  std::optional<TokenTree> mutability;  // kReference `mut`; kPtr `const`/`mut`
  std::optional<BoundLifetimes> bare_fn_lifetimes;  // kBareFn

  // kSlice, kArray, kTuple, kParen, kBareFn, kMacro, kGroup: the group.
  TokenTree group;
  // kReference, kPtr, kSlice, kArray, kParen, kGroup: one element.
  // kTuple: the elements, with `elem_commas` holding the separators.
  std::vector<Type> elems;
  std::vector<std::optional<TokenTree>> elem_commas;  // kTuple
  TokenTree semi;                                     // kArray
  TokenStream len;         // kArray: the length expression, verbatim
  TokenStream macro_body;  // kMacro: the group's contents, verbatim

  Punctuated<BareFnArg> fn_inputs;  // kBareFn
  TokenStream fn_arrow;             // kBareFn: `->` or empty
  std::vector<Type> fn_output;      // kBareFn: zero or one

  // kTraitObject, kImplTrait
  std::vector<TypeParamBound> bounds;
  std::vector<std::optional<TokenTree>> bound_pluses;

  // A path type of one plain segment from this identifier.
  static Type from_ident(TokenTree ident);
  // The identifier when this is a path type with no qualified self, no
  // leading `::`, one segment and no generic arguments; null otherwise.
  const TokenTree* bare_ident() const;
};

// `T` in a trait bound: `(?for<'a> Path)`.
struct TraitBound {
  std::optional<TokenTree> paren;  // `( ... )` around the bound, children empty
  TokenStream modifier;            // `?`, `~const`, `const`, `async` or empty
  std::optional<BoundLifetimes> lifetimes;
  Path path;
};

struct TypeParamBound {
  enum class Kind { kTrait, kLifetime, kOther };
  Kind kind = Kind::kTrait;
  TraitBound trait;   // kTrait
  Lifetime lifetime;  // kLifetime
  TokenStream other;  // kOther (`use<'a, T>`...), verbatim
};

struct GenericArgument {
  enum class Kind { kLifetime, kType, kConst, kAssocType, kConstraint };
  Kind kind = Kind::kType;
  Lifetime lifetime;       // kLifetime
  std::vector<Type> ty;    // kType; kAssocType: the bound type
  TokenStream const_expr;  // kConst: literal, `-lit` or a block
  // kAssocType `Item<'a> = T`, kConstraint `Item: Bound`
  TokenTree ident;
  std::optional<PathArguments> assoc_args;
  TokenTree eq_or_colon;
  Punctuated<TypeParamBound> bounds;  // kConstraint
};

// `#[path]`, `#[path(...)]`, `#[path = value]`, and their inner `#![...]`
// forms. `bracket` is the `[...]` group, children empty. For kList, `list`
// is the delimited group with its tokens; for kNameValue, `value` holds
// everything after `=`.
struct Attribute {
  enum class Kind { kPath, kList, kNameValue };
  TokenTree pound;
  std::optional<TokenTree> bang;
  TokenTree bracket;
  // Set when the bracket contents came inside an invisible group
  // (`#[$m]` with `$m:meta`); that group, children empty, is reprinted.
  std::optional<TokenTree> invisible;
  Path path;
  Kind kind = Kind::kPath;
  TokenTree list;
  TokenTree eq;
  TokenStream value;

  // The path is the bare identifier `name`: one segment, no leading `::`,
  // no generic arguments.
  bool matches(std::string_view name) const;
};

// `pub`, `pub(crate)`, `pub(in a::b)`..., or nothing; kept verbatim.
struct Visibility {
  TokenStream tokens;
};

struct LifetimeParam {
  std::vector<Attribute> attrs;
  Lifetime lifetime;
  std::optional<TokenTree> colon;
  Punctuated<Lifetime> bounds;
};

struct TypeParam {
  std::vector<Attribute> attrs;
  TokenTree ident;
  std::optional<TokenTree> colon;
  Punctuated<TypeParamBound> bounds;
  std::optional<TokenTree> eq;
  std::vector<Type> default_type;  // zero or one
};

struct ConstParam {
  std::vector<Attribute> attrs;
  TokenTree const_token;
  TokenTree ident;
  TokenTree colon;
  std::vector<Type> ty;  // exactly one
  std::optional<TokenTree> eq;
  TokenStream default_value;  // verbatim
};

struct GenericParam {
  std::variant<LifetimeParam, TypeParam, ConstParam> param;
};

struct LifetimePredicate {
  Lifetime lifetime;
  TokenTree colon;
  Punctuated<Lifetime> bounds;
};

struct TypePredicate {
  std::optional<BoundLifetimes> lifetimes;
  Type bounded_ty;
  TokenTree colon;
  Punctuated<TypeParamBound> bounds;
};

struct WherePredicate {
  std::variant<LifetimePredicate, TypePredicate> predicate;
};

struct WhereClause {
  TokenTree where_token;
  Punctuated<WherePredicate> predicates;
};

struct Generics {
  std::optional<TokenTree> lt;  // set exactly when `<...>` was written
  Punctuated<GenericParam> params;
  std::optional<TokenTree> gt;
  std::optional<WhereClause> where_clause;
};

struct Field {
  std::vector<Attribute> attrs;
  Visibility vis;
  std::optional<TokenTree> ident;  // named fields only
  std::optional<TokenTree> colon;
  Type ty;
};

struct Fields {
  enum class Kind { kNamed, kUnnamed, kUnit };
  Kind kind = Kind::kUnit;
  TokenTree group;  // `{...}` or `(...)`, children empty
  Punctuated<Field> fields;
};

struct Variant {
  std::vector<Attribute> attrs;
  TokenTree ident;
  Fields fields;
  std::optional<TokenTree> eq;
  TokenStream discriminant;  // verbatim
};

struct DataStruct {
  TokenTree struct_token;
  Fields fields;
  std::optional<TokenTree> semi;
};

struct DataEnum {
  TokenTree enum_token;
  TokenTree brace;  // children empty
  Punctuated<Variant> variants;
};

struct DataUnion {
  TokenTree union_token;
  Fields fields;  // named
};

struct DeriveInput {
  std::vector<Attribute> attrs;
  Visibility vis;
  TokenTree ident;
  Generics generics;
  std::variant<DataStruct, DataEnum, DataUnion> data;
};

}  // namespace glossmark::syntax

#endif  // GLOSSMARK_SYNTAX_AST_H_
