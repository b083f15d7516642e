// Printing syntax-tree nodes back to tokens.
//
// Groups are stored without their contents; each is rebuilt here around the
// printed contents, keeping its delimiter and span. Where a node keeps both
// verbatim tokens and a parsed view of some of them (a reference's lifetime,
// a fn pointer's `for<..>`, which also sit in `prefix`), only the tokens are
// printed.
#include "syntax/printer.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>

namespace glossmark::syntax {

namespace {

// Turns a syntax tree into a flat token stream by recursion: the public `print` overloads and the
// helpers here call one another, hence these declarations ahead of the definitions. Functions
// append to the caller's `out` in source order and leave what it already holds alone, so the order
// of statements in a function is the order of tokens in the output. A separate local stream is
// used where tokens may have to become a group's children. The functions at the end print generics
// and where clauses for an impl header, which drops defaults and reorders parameters instead of
// repeating the definition.
void print_path_arguments(const PathArguments& node, TokenStream& out);
void print_generic_argument(const GenericArgument& node, TokenStream& out);
void print_trait_bound(const TraitBound& node, TokenStream& out);
void print_bare_fn_arg(const BareFnArg& node, TokenStream& out);
void print_field(const Field& node, TokenStream& out);

// `group`, whose stored children are empty, around `contents`.
void push_group(const TokenTree& group, TokenStream contents,
                TokenStream& out) {
  // The copy brings the delimiter and span along. Its children are then replaced, not extended, so
  // anything stored in `group` itself would be lost.
  TokenTree rebuilt = group;
  rebuilt.children = std::move(contents);
  out.push_back(std::move(rebuilt));
}

// An absent token prints nothing and no substitute is made up, so a list without a trailing comma
// stays without one.
void push_optional(const std::optional<TokenTree>& token, TokenStream& out) {
  if (token) out.push_back(*token);
}

// A pair carries the separator that follows its value. `A, B` is (A, `,`) and (B, none), while `A,
// B,` has a comma in the second pair too, so both print as they were written. An empty list prints
// nothing.
template <class T, class PrintValue>
void print_punctuated(const Punctuated<T>& list, TokenStream& out,
                      PrintValue print_value) {
  for (const auto& pair : list.pairs) {
    print_value(pair.value, out);
    push_optional(pair.punct, out);
  }
}

template <class T>
void print_each(const std::vector<T>& nodes, TokenStream& out) {
  for (const T& node : nodes) print(node, out);
}

// Callers also use this for a type that may be missing, such as a parameter's default or a
// function's output: an empty vector prints nothing, so they need no check of their own.
void print_types(const std::vector<Type>& types, TokenStream& out) {
  print_each(types, out);
}

// The lambda is needed because `print` is an overload set, from which the template could not
// deduce `PrintValue`.
void print_type_list(const Punctuated<Type>& list, TokenStream& out) {
  print_punctuated(list, out,
                   [](const Type& ty, TokenStream& o) { print(ty, o); });
}

void print_lifetime_list(const Punctuated<Lifetime>& list, TokenStream& out) {
  print_punctuated(list, out,
                   [](const Lifetime& lt, TokenStream& o) { print(lt, o); });
}

void print_bound_list(const Punctuated<TypeParamBound>& list,
                      TokenStream& out) {
  print_punctuated(list, out, [](const TypeParamBound& bound, TokenStream& o) {
    print(bound, o);
  });
}

// Prints the half-open range [from, to); `to` must not exceed the number of segments, as nothing
// is checked here. A segment owns the `::` before it, so a path can be cut at any index without a
// separator being lost or doubled.
void print_segments(const Path& path, std::size_t from, std::size_t to,
                    TokenStream& out) {
  for (std::size_t i = from; i < to; ++i) {
    const PathSegment& segment = path.segments[i];
    append_stream(out, segment.colons_before);
    out.push_back(segment.ident);
    print_path_arguments(segment.arguments, out);
  }
}

void print_path_arguments(const PathArguments& node, TokenStream& out) {
  switch (node.kind) {
    case PathArguments::Kind::kNone:
      return;
    case PathArguments::Kind::kAngleBracketed:
      append_stream(out, node.turbofish);
      out.push_back(node.lt);
      print_punctuated(node.args, out, print_generic_argument);
      out.push_back(node.gt);
      return;
    // For `Fn(A, B) -> C`, the inputs become children of the parentheses, while the arrow and the
    // output follow the group as its siblings. Without a return type both are empty and add
    // nothing.
    case PathArguments::Kind::kParenthesized: {
      TokenStream inputs;
      print_type_list(node.inputs, inputs);
      push_group(node.paren, std::move(inputs), out);
      append_stream(out, node.arrow);
      print_types(node.output, out);
      return;
    }
  }
}

void print_generic_argument(const GenericArgument& node, TokenStream& out) {
  switch (node.kind) {
    case GenericArgument::Kind::kLifetime:
      print(node.lifetime, out);
      return;
    case GenericArgument::Kind::kType:
      print_types(node.ty, out);
      return;
    case GenericArgument::Kind::kConst:
      append_stream(out, node.const_expr);
      return;
    // `Item = u8` and `Item: Clone` share one layout: the name, its own arguments if any, the
    // stored `=` or `:`, then the right side. Both `ty` and `bounds` are printed whatever the
    // kind, so the one that does not apply has to be empty.
    case GenericArgument::Kind::kAssocType:
    case GenericArgument::Kind::kConstraint:
      out.push_back(node.ident);
      if (node.assoc_args) print_path_arguments(*node.assoc_args, out);
      out.push_back(node.eq_or_colon);
      print_types(node.ty, out);
      print_bound_list(node.bounds, out);
      return;
  }
}

void print_qualified_path(const QSelf& qself, const Path& path,
                          TokenStream& out) {
  // `position` counts the segments that belong inside the angle brackets. In `<T as a::Tr>::C` the
  // segments are `a`, `::Tr` and `::C` and the position is 2, so `>` comes after `::Tr`. In
  // `<T>::C` it is 0 and `>` directly follows the type. The clamp keeps a position past the end
  // from indexing beyond the segments; the second range is then empty.
  std::size_t split = std::min(qself.position, path.segments.size());
  out.push_back(qself.lt);
  print_types(qself.ty, out);
  push_optional(qself.as_token, out);
  print_segments(path, 0, split, out);
  out.push_back(qself.gt);
  print_segments(path, split, path.segments.size(), out);
}

// `bound_pluses[i]` is the `+` after bound i. The vector may be shorter than `bounds`, as for `A +
// B` with one plus, so the index is checked before it is read.
void print_trait_object_bounds(const Type& node, TokenStream& out) {
  for (std::size_t i = 0; i < node.bounds.size(); ++i) {
    print(node.bounds[i], out);
    if (i < node.bound_pluses.size()) push_optional(node.bound_pluses[i], out);
  }
}

// The commas come from `elem_commas` alone. A tuple of one element depends on its entry there:
// `(A,)` printed without the comma would read back as the parenthesized type `(A)`.
void print_tuple_elems(const Type& node, TokenStream& out) {
  for (std::size_t i = 0; i < node.elems.size(); ++i) {
    print(node.elems[i], out);
    if (i < node.elem_commas.size()) push_optional(node.elem_commas[i], out);
  }
}

// Gives only the inside of `[T; N]`; the caller wraps it in the brackets.
void print_array_contents(const Type& node, TokenStream& out) {
  print_types(node.elems, out);
  out.push_back(node.semi);
  append_stream(out, node.len);
}

// Here `node.group` is the parameter list, not a group around the whole type. The arrow and output
// must land after it, which is why this function pushes the group itself instead of leaving that
// to `print` for types.
void print_bare_fn(const Type& node, TokenStream& out) {
  append_stream(out, node.prefix);
  TokenStream inputs;
  print_punctuated(node.fn_inputs, inputs, print_bare_fn_arg);
  push_group(node.group, std::move(inputs), out);
  append_stream(out, node.fn_arrow);
  print_types(node.fn_output, out);
}

// The parts that an argument lacks are empty and print nothing, so a named argument, a bare type
// and a `...` all take the same path.
void print_bare_fn_arg(const BareFnArg& node, TokenStream& out) {
  print_each(node.attrs, out);
  append_stream(out, node.name_colon);
  print_types(node.ty, out);
  append_stream(out, node.variadic);
}

void print_trait_bound(const TraitBound& node, TokenStream& out) {
  // Collected apart from `out` because the whole bound, modifier included, goes inside the
  // parentheses when there are any: `(?Sized)` is one group, `?Sized` is loose tokens.
  TokenStream contents;
  append_stream(contents, node.modifier);
  if (node.lifetimes) print(*node.lifetimes, contents);
  print(node.path, contents);
  if (node.paren) {
    push_group(*node.paren, std::move(contents), out);
  } else {
    append_stream(out, contents);
  }
}

// A tuple field has no name or colon, so those two add nothing and the same code serves both kinds
// of field.
void print_field(const Field& node, TokenStream& out) {
  print_each(node.attrs, out);
  print(node.vis, out);
  push_optional(node.ident, out);
  push_optional(node.colon, out);
  print(node.ty, out);
}

// Takes no `with_default` flag, since lifetime parameters have no defaults; the definition and the
// impl side print them alike.
void print_lifetime_param(const LifetimeParam& node, TokenStream& out) {
  print_each(node.attrs, out);
  print(node.lifetime, out);
  push_optional(node.colon, out);
  print_lifetime_list(node.bounds, out);
}

// Without its default when `with_default` is false (the impl side).
void print_type_param(const TypeParam& node, bool with_default,
                      TokenStream& out) {
  print_each(node.attrs, out);
  out.push_back(node.ident);
  push_optional(node.colon, out);
  print_bound_list(node.bounds, out);
  // Leaves before the `=` as well as the type, since Rust rejects defaults in impl generics. `T:
  // Clone = u8` becomes `T: Clone`; the bounds stay, because the impl needs them.
  if (!with_default) return;
  push_optional(node.eq, out);
  print_types(node.default_type, out);
}

void print_const_param(const ConstParam& node, bool with_default,
                       TokenStream& out) {
  print_each(node.attrs, out);
  out.push_back(node.const_token);
  out.push_back(node.ident);
  out.push_back(node.colon);
  print_types(node.ty, out);
  // The same cut as for type parameters: `const N: usize = 3` becomes `const N: usize`.
  if (!with_default) return;
  push_optional(node.eq, out);
  append_stream(out, node.default_value);
}

void print_where_clause_if_any(const std::optional<WhereClause>& clause,
                               TokenStream& out) {
  if (clause) print(*clause, out);
}

void print_data(const DataStruct& data, const TokenTree& ident,
                const Generics& generics, TokenStream& out) {
  out.push_back(data.struct_token);
  out.push_back(ident);
  print(generics, out);
  // Rust puts the where clause of a tuple struct after its fields, `struct S<T>(T) where T:
  // Clone;`, but ahead of the braces of a struct with named fields. A unit struct takes the second
  // branch, where its fields print nothing and the clause comes right before the `;`.
  if (data.fields.kind == Fields::Kind::kUnnamed) {
    print(data.fields, out);
    print_where_clause_if_any(generics.where_clause, out);
  } else {
    print_where_clause_if_any(generics.where_clause, out);
    print(data.fields, out);
  }
  push_optional(data.semi, out);
}

void print_data(const DataEnum& data, const TokenTree& ident,
                const Generics& generics, TokenStream& out) {
  out.push_back(data.enum_token);
  out.push_back(ident);
  print(generics, out);
  // Printing the generics covers just the `<..>` list, so the clause has to be printed separately,
  // between that list and the braces.
  print_where_clause_if_any(generics.where_clause, out);
  TokenStream variants;
  print_punctuated(data.variants, variants,
                   [](const Variant& v, TokenStream& o) { print(v, o); });
  push_group(data.brace, std::move(variants), out);
}

void print_data(const DataUnion& data, const TokenTree& ident,
                const Generics& generics, TokenStream& out) {
  out.push_back(data.union_token);
  out.push_back(ident);
  print(generics, out);
  print_where_clause_if_any(generics.where_clause, out);
  print(data.fields, out);
}

// The definition's own `<` or `>` (its span kept), or a new one at the call
// site; alone, since what follows it in an impl header is not its own.
TokenTree angle(const std::optional<TokenTree>& stored, char ch) {
  TokenTree token = stored ? *stored : TokenTree::punct(ch);
  // In `struct S<T>;` the `>` can be marked as glued to the `;`. Kept in an impl header, that mark
  // would join it to whatever punctuation comes next there.
  token.spacing = Spacing::kAlone;
  return token;
}

// Runs `print_item` on each parameter that `wanted` selects, lifetimes
// first, with a new `,` between two printed parameters.
template <class PrintItem>
void print_split_params(const Generics& generics, TokenStream& out,
                        PrintItem print_item) {
  // Both loops share this flag through the lambda, so the comma between the last lifetime and the
  // first other parameter is also produced. The stored separators are not used: `<T, 'a, const N:
  // usize,>` yields `'a`, `T`, `N` in that order, with two new commas and no trailing one.
  bool first = true;
  auto separate = [&]() {
    if (!first) out.push_back(TokenTree::punct(','));
    first = false;
  };
  for (const auto& pair : generics.params.pairs) {
    if (const auto* lifetime = std::get_if<LifetimeParam>(&pair.value.param)) {
      separate();
      print_item(*lifetime, out);
    }
  }
  // The second pass keeps type and const parameters in their declared order relative to each
  // other; only lifetimes move, as Rust wants them first.
  for (const auto& pair : generics.params.pairs) {
    if (std::holds_alternative<LifetimeParam>(pair.value.param)) continue;
    separate();
    // The visitor is compiled for all alternatives of the variant, so `print_item` must accept a
    // `LifetimeParam` here too, although the test above skips those at run time.
    std::visit([&](const auto& param) { print_item(param, out); },
               pair.value.param);
  }
}

}  // namespace

void print(const DeriveInput& node, TokenStream& out) {
  print_each(node.attrs, out);
  print(node.vis, out);
  // The name and generics are passed along because they come after the keyword, `struct`, `enum`
  // or `union`, which is stored in the data.
  std::visit(
      [&](const auto& data) {
        print_data(data, node.ident, node.generics, out);
      },
      node.data);
}

void print(const Attribute& node, TokenStream& out) {
  out.push_back(node.pound);
  push_optional(node.bang, out);
  TokenStream contents;
  print(node.path, contents);
  if (node.kind == Attribute::Kind::kList) {
    // Unlike the groups rebuilt in this file, the list is pushed as stored, so it has to carry its
    // own contents.
    contents.push_back(node.list);
  } else if (node.kind == Attribute::Kind::kNameValue) {
    contents.push_back(node.eq);
    append_stream(contents, node.value);
  }
  // The invisible group sits inside the brackets and encloses the path together with its list or
  // value. The contents are moved into it and the variable is then assigned the wrapped stream, so
  // the final step is the same with or without the group.
  if (node.invisible) {
    TokenStream wrapped;
    push_group(*node.invisible, std::move(contents), wrapped);
    contents = std::move(wrapped);
  }
  push_group(node.bracket, std::move(contents), out);
}

void print(const Visibility& node, TokenStream& out) {
  append_stream(out, node.tokens);
}

void print(const Generics& node, TokenStream& out) {
  // A written but empty `<>` is kept, since its `<` is stored. Parameters without stored brackets,
  // on the other hand, get new ones, so a list is never printed bare. The where clause is left to
  // the caller.
  if (!node.lt && node.params.empty()) return;
  out.push_back(node.lt ? *node.lt : TokenTree::punct('<'));
  print_punctuated(node.params, out,
                   [](const GenericParam& p, TokenStream& o) { print(p, o); });
  out.push_back(node.gt ? *node.gt : TokenTree::punct('>'));
}

void print(const GenericParam& node, TokenStream& out) {
  if (const auto* lifetime = std::get_if<LifetimeParam>(&node.param)) {
    print_lifetime_param(*lifetime, out);
  } else if (const auto* type = std::get_if<TypeParam>(&node.param)) {
    print_type_param(*type, true, out);
  } else {
    // `std::get` throws if the variant holds something else, so a new kind of parameter needs a
    // branch of its own before this one.
    print_const_param(std::get<ConstParam>(node.param), true, out);
  }
}

void print(const WhereClause& node, TokenStream& out) {
  out.push_back(node.where_token);
  print_punctuated(
      node.predicates, out,
      [](const WherePredicate& p, TokenStream& o) { print(p, o); });
}

void print(const WherePredicate& node, TokenStream& out) {
  if (const auto* lifetime = std::get_if<LifetimePredicate>(&node.predicate)) {
    print(lifetime->lifetime, out);
    out.push_back(lifetime->colon);
    print_lifetime_list(lifetime->bounds, out);
    return;
  }
  // As with parameters, this relies on the predicate being one of two kinds; a third would make
  // `std::get` throw.
  const auto& type = std::get<TypePredicate>(node.predicate);
  if (type.lifetimes) print(*type.lifetimes, out);
  print(type.bounded_ty, out);
  out.push_back(type.colon);
  print_bound_list(type.bounds, out);
}

void print(const TypeParamBound& node, TokenStream& out) {
  switch (node.kind) {
    case TypeParamBound::Kind::kTrait:
      print_trait_bound(node.trait, out);
      return;
    case TypeParamBound::Kind::kLifetime:
      print(node.lifetime, out);
      return;
    case TypeParamBound::Kind::kOther:
      append_stream(out, node.other);
      return;
  }
}

void print(const BoundLifetimes& node, TokenStream& out) {
  out.push_back(node.for_token);
  out.push_back(node.lt);
  print_punctuated(node.lifetimes, out,
                   [](const GenericParam& p, TokenStream& o) { print(p, o); });
  out.push_back(node.gt);
}

void print(const Lifetime& node, TokenStream& out) {
  // A lifetime that arrived in an invisible group goes back into it as one token tree, with the
  // apostrophe and name as its children, rather than as two loose tokens.
  if (node.invisible) {
    TokenTree group = *node.invisible;
    group.children = {node.apostrophe, node.ident};
    out.push_back(std::move(group));
    return;
  }
  out.push_back(node.apostrophe);
  out.push_back(node.ident);
}

void print(const Path& node, TokenStream& out) {
  print_segments(node, 0, node.segments.size(), out);
}

void print(const Type& node, TokenStream& out) {
  // Filled only by the kinds that end in `break`, which then share the group push at the bottom.
  // The kinds that `return` write straight to `out`, and anything they put here would be dropped.
  // A new kind that breaks must have `node.group` set.
  TokenStream contents;
  switch (node.kind) {
    case Type::Kind::kPath:
      if (node.qself) {
        print_qualified_path(*node.qself, node.path, out);
      } else {
        print(node.path, out);
      }
      return;
    case Type::Kind::kReference:
    case Type::Kind::kPtr:
      append_stream(out, node.prefix);
      push_optional(node.mutability, out);
      print_types(node.elems, out);
      return;
    // These three differ only in the delimiter, which the stored group already carries.
    case Type::Kind::kSlice:
    case Type::Kind::kParen:
    case Type::Kind::kGroup:
      print_types(node.elems, contents);
      break;
    case Type::Kind::kArray:
      print_array_contents(node, contents);
      break;
    // The unit type `()` has no elements, yet its empty group is still pushed below.
    case Type::Kind::kTuple:
      print_tuple_elems(node, contents);
      break;
    case Type::Kind::kBareFn:
      print_bare_fn(node, out);
      return;
    case Type::Kind::kTraitObject:
    case Type::Kind::kImplTrait:
      append_stream(out, node.prefix);
      print_trait_object_bounds(node, out);
      return;
    case Type::Kind::kNever:
    case Type::Kind::kInfer:
      append_stream(out, node.prefix);
      return;
    // The path and the prefix tokens stand before the group, so they go to `out` at once; just the
    // body, kept verbatim, goes inside.
    case Type::Kind::kMacro:
      print(node.path, out);
      append_stream(out, node.prefix);
      append_stream(contents, node.macro_body);
      break;
  }
  push_group(node.group, std::move(contents), out);
}

void print(const Fields& node, TokenStream& out) {
  // A unit has no group to print. Empty braces or parentheses are another kind and go on below, so
  // `struct S {}` keeps its braces.
  if (node.kind == Fields::Kind::kUnit) return;
  TokenStream contents;
  print_punctuated(node.fields, contents, print_field);
  push_group(node.group, std::move(contents), out);
}

void print(const Variant& node, TokenStream& out) {
  print_each(node.attrs, out);
  out.push_back(node.ident);
  print(node.fields, out);
  push_optional(node.eq, out);
  append_stream(out, node.discriminant);
}

void print_impl_generics(const Generics& generics, TokenStream& out) {
  // Tests the parameters, not the brackets, so a definition written `S<>` adds nothing to the impl
  // header, whereas printing its generics in full would repeat the `<>`.
  if (generics.params.empty()) return;
  out.push_back(angle(generics.lt, '<'));
  print_split_params(generics, out, [](const auto& param, TokenStream& o) {
    using Param = std::decay_t<decltype(param)>;
    // The choice must be made at compile time: the lambda is instantiated for each parameter type,
    // and the helpers of the other branches would not accept it.
    if constexpr (std::is_same_v<Param, LifetimeParam>) {
      print_lifetime_param(param, o);
    } else if constexpr (std::is_same_v<Param, TypeParam>) {
      print_type_param(param, false, o);
    } else {
      print_const_param(param, false, o);
    }
  });
  out.push_back(angle(generics.gt, '>'));
}

// Prints the arguments that name the type in an impl header: `<'a, T: Clone, const N: usize = 3>`
// becomes `<'a, T, N>`. It goes through the same split as the impl generics, so the two lists
// agree in order and number.
void print_type_generics(const Generics& generics, TokenStream& out) {
  if (generics.params.empty()) return;
  out.push_back(angle(generics.lt, '<'));
  print_split_params(generics, out, [](const auto& param, TokenStream& o) {
    using Param = std::decay_t<decltype(param)>;
    if constexpr (std::is_same_v<Param, LifetimeParam>) {
      // A lifetime has no single name token to push, as it is an apostrophe and a name, possibly
      // in an invisible group. Type and const parameters are both referred to by their identifier
      // alone.
      print(param.lifetime, o);
    } else {
      o.push_back(param.ident);
    }
  });
  out.push_back(angle(generics.gt, '>'));
}

void print_where_clause_for_impl(const WhereClause& clause, TokenStream& out) {
  // With no predicates, printing the clause would leave a lone `where` in the impl header.
  if (clause.predicates.empty()) return;
  print(clause, out);
}

}  // namespace glossmark::syntax
