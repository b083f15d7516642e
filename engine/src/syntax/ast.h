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

// The nodes nest vectors, optionals and variants of one another, so the
// special members that the compiler would write for them inline are large
// template instantiations, and every file that copies, moves or destroys a
// node would compile them again. Each node therefore only declares them and
// ast.cpp defines them once, with the meaning of the implicit ones (copy
// assignment copies, then moves the copy in). The lists of the tree's own
// node types are instantiated once there too: see the `extern template`
// declarations at the end of this file. Moves stay noexcept, so vectors of
// nodes still move their elements when they grow.
#define GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(Node) \
  Node();                                           \
  Node(const Node&);                                \
  Node(Node&&) noexcept;                            \
  Node& operator=(const Node&);                     \
  Node& operator=(Node&&) noexcept;                 \
  ~Node()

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

  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(Punctuated);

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

// Defined outside the class so that the `extern template` declarations below
// keep them, like the rest of the lists of the tree's node types, in ast.cpp.
template <class T>
Punctuated<T>::Punctuated() = default;
template <class T>
Punctuated<T>::Punctuated(const Punctuated&) = default;
template <class T>
Punctuated<T>::Punctuated(Punctuated&&) noexcept = default;
template <class T>
Punctuated<T>& Punctuated<T>::operator=(const Punctuated& from) {
  return *this = Punctuated(from);
}
template <class T>
Punctuated<T>& Punctuated<T>::operator=(Punctuated&&) noexcept = default;
template <class T>
Punctuated<T>::~Punctuated() = default;

struct Type;
struct TypeParamBound;
struct GenericParam;

// `'a`: a joint `'` followed by an identifier, as rustc presents it.
struct Lifetime {
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(Lifetime);

  TokenTree apostrophe;
  TokenTree ident;
  // Set when it came as `$lt:lifetime`, an invisible group (children empty)
  // that printing puts back around it.
  std::optional<TokenTree> invisible;
};

// `for<'a, 'b>`
struct BoundLifetimes {
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(BoundLifetimes);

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
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(PathArguments);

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
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(PathSegment);

  TokenStream colons_before;
  TokenTree ident;
  PathArguments arguments;
};

struct Path {
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(Path);

  std::vector<PathSegment> segments;
  bool has_leading_colon() const {
    return !segments.empty() && !segments.front().colons_before.empty();
  }
};

// `<T as Trait>` in front of `::Assoc`: the angle brackets, the self type,
// and the `as` and trait path when present. The path after it is in
// Type::path; `position` is how many of its segments belong to the trait.
struct QSelf {
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(QSelf);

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
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(BareFnArg);

  std::vector<Attribute> attrs;
  TokenStream name_colon;  // `name :` or empty
  std::vector<Type> ty;    // exactly one, unless variadic
  TokenStream variadic;    // `...` (three puncts) or empty
};

struct Type {
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(Type);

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
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(TraitBound);

  std::optional<TokenTree> paren;  // `( ... )` around the bound, children empty
  TokenStream modifier;            // `?`, `~const`, `const`, `async` or empty
  std::optional<BoundLifetimes> lifetimes;
  Path path;
};

struct TypeParamBound {
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(TypeParamBound);

  enum class Kind { kTrait, kLifetime, kOther };
  Kind kind = Kind::kTrait;
  TraitBound trait;   // kTrait
  Lifetime lifetime;  // kLifetime
  TokenStream other;  // kOther (`use<'a, T>`...), verbatim
};

struct GenericArgument {
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(GenericArgument);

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
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(Attribute);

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
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(Visibility);

  TokenStream tokens;
};

struct LifetimeParam {
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(LifetimeParam);

  std::vector<Attribute> attrs;
  Lifetime lifetime;
  std::optional<TokenTree> colon;
  Punctuated<Lifetime> bounds;
};

struct TypeParam {
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(TypeParam);

  std::vector<Attribute> attrs;
  TokenTree ident;
  std::optional<TokenTree> colon;
  Punctuated<TypeParamBound> bounds;
  std::optional<TokenTree> eq;
  std::vector<Type> default_type;  // zero or one
};

struct ConstParam {
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(ConstParam);

  std::vector<Attribute> attrs;
  TokenTree const_token;
  TokenTree ident;
  TokenTree colon;
  std::vector<Type> ty;  // exactly one
  std::optional<TokenTree> eq;
  TokenStream default_value;  // verbatim
};

struct GenericParam {
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(GenericParam);
  // `GenericParam{param}` holds that parameter.
  explicit GenericParam(LifetimeParam lifetime_param);
  explicit GenericParam(TypeParam type_param);
  explicit GenericParam(ConstParam const_param);

  std::variant<LifetimeParam, TypeParam, ConstParam> param;
};

struct LifetimePredicate {
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(LifetimePredicate);

  Lifetime lifetime;
  TokenTree colon;
  Punctuated<Lifetime> bounds;
};

struct TypePredicate {
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(TypePredicate);

  std::optional<BoundLifetimes> lifetimes;
  Type bounded_ty;
  TokenTree colon;
  Punctuated<TypeParamBound> bounds;
};

struct WherePredicate {
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(WherePredicate);
  // `WherePredicate{predicate}` holds that predicate.
  explicit WherePredicate(LifetimePredicate lifetime_predicate);
  explicit WherePredicate(TypePredicate type_predicate);

  std::variant<LifetimePredicate, TypePredicate> predicate;
};

struct WhereClause {
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(WhereClause);

  TokenTree where_token;
  Punctuated<WherePredicate> predicates;
};

struct Generics {
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(Generics);

  std::optional<TokenTree> lt;  // set exactly when `<...>` was written
  Punctuated<GenericParam> params;
  std::optional<TokenTree> gt;
  std::optional<WhereClause> where_clause;
};

struct Field {
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(Field);

  std::vector<Attribute> attrs;
  Visibility vis;
  std::optional<TokenTree> ident;  // named fields only
  std::optional<TokenTree> colon;
  Type ty;
};

struct Fields {
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(Fields);

  enum class Kind { kNamed, kUnnamed, kUnit };
  Kind kind = Kind::kUnit;
  TokenTree group;  // `{...}` or `(...)`, children empty
  Punctuated<Field> fields;
};

struct Variant {
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(Variant);

  std::vector<Attribute> attrs;
  TokenTree ident;
  Fields fields;
  std::optional<TokenTree> eq;
  TokenStream discriminant;  // verbatim
};

struct DataStruct {
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(DataStruct);

  TokenTree struct_token;
  Fields fields;
  std::optional<TokenTree> semi;
};

struct DataEnum {
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(DataEnum);

  TokenTree enum_token;
  TokenTree brace;  // children empty
  Punctuated<Variant> variants;
};

struct DataUnion {
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(DataUnion);

  TokenTree union_token;
  Fields fields;  // named
};

struct DeriveInput {
  GLOSSMARK_SYNTAX_NODE_SPECIAL_MEMBERS(DeriveInput);

  std::vector<Attribute> attrs;
  Visibility vis;
  TokenTree ident;
  Generics generics;
  std::variant<DataStruct, DataEnum, DataUnion> data;
};

// Compiled once, in ast.cpp.
extern template struct Punctuated<Lifetime>;
extern template struct Punctuated<GenericParam>;
extern template struct Punctuated<GenericArgument>;
extern template struct Punctuated<Type>;
extern template struct Punctuated<BareFnArg>;
extern template struct Punctuated<TypeParamBound>;
extern template struct Punctuated<WherePredicate>;
extern template struct Punctuated<Field>;
extern template struct Punctuated<Variant>;

}  // namespace glossmark::syntax

#endif  // GLOSSMARK_SYNTAX_AST_H_
