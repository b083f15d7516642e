// Types, paths and bounds: the recursive half of the definition parser.
#include <utility>

#include "syntax/parser_impl.h"
#include "syntax/printer.h"

namespace glossmark::syntax::parse_detail {

namespace {

// `self`, `Self`, `super` and `crate` are reserved, yet they start paths.
bool is_path_keyword(const TokenTree& token) {
  return token.is_ident("self") || token.is_ident("Self") ||
         token.is_ident("super") || token.is_ident("crate");
}

// Takes a pointer so that the result of peek() can be passed straight in: null, at the end of the
// tokens, gives false. A reserved word such as `where` fails, while `crate` gets through by the
// path keyword exception.
bool is_path_segment_ident(const TokenTree* token) {
  return token != nullptr && token->is_ident() &&
         (!is_reserved_word(*token) || is_path_keyword(*token));
}

// `<` is not accepted here, so a qualified path such as `<T as Tr>::X` is refused as a trait bound
// and after `for<..>`.
bool starts_path(const Cursor& c) {
  return at_path_sep(c) || is_path_segment_ident(c.peek());
}

bool has_generic_arguments(const Path& path) {
  for (const PathSegment& segment : path.segments) {
    if (segment.arguments.kind != PathArguments::Kind::kNone) return true;
  }
  return false;
}

// Keeps the two vectors parallel: bound_pluses[i] is the `+` after bounds[i], and stays empty
// where none follows. `A + B` gives two bounds, the first with a `+` and the second without.
void push_bounds(Type& type, Punctuated<TypeParamBound> list) {
  for (auto& pair : list.pairs) {
    type.bounds.push_back(std::move(pair.value));
    type.bound_pluses.push_back(std::move(pair.punct));
  }
}

// `::` and `->` are two puncts each.
void take_two(Cursor& c, TokenStream& out) {
  out.push_back(c.take());
  out.push_back(c.take());
}

// A parenthesized type that can stand as the first bound of `(A) + B`: a
// plain path, or a bare `for<'a> Tr` trait object of one bound.
std::optional<TraitBound> as_parenthesizable_bound(Type& type) {
  if (type.kind == Type::Kind::kPath && !type.qself) {
    TraitBound bound;
    // Success moves the contents out of `type`, so the caller must drop it afterwards;
    // std::nullopt leaves it untouched.
    bound.path = std::move(type.path);
    return bound;
  }
  // An empty prefix rules out a written `dyn` or `impl`. The bound's own `paren` must be free
  // because the caller stores its group there, and a `+` inside the parentheses would be lost.
  if (type.kind == Type::Kind::kTraitObject && type.prefix.empty() &&
      type.bounds.size() == 1 &&
      type.bounds[0].kind == TypeParamBound::Kind::kTrait &&
      !type.bounds[0].trait.paren && !type.bound_pluses[0]) {
    return std::move(type.bounds[0].trait);
  }
  return std::nullopt;
}

// `use<'a, T>`, kept verbatim up to its closing `>`.
Result<TokenStream> precise_capture_tokens(Cursor& c) {
  // Both tokens are taken unchecked: bound() has already seen `use` and `<`.
  TokenStream out;
  out.push_back(c.take());
  out.push_back(c.take());
  // Angle brackets are not counted, so the first `>` ends the list.
  while (!peek_punct(c, '>')) {
    if (c.at_end()) return expected(c, "`>`");
    out.push_back(c.take());
  }
  out.push_back(c.take());
  return out;
}

}  // namespace

// The first token picks the reader. `allow_plus` says whether a `+` after a path may go on as a
// bound list: it is false after `&`, `*const` and `->`, so that in `&A + B` the `+` is left to the
// caller.
Result<Type> Parser::type(Cursor& c, bool allow_plus) {
  // Nested types come back here through path_arguments and generic_argument, as in `A<B<C>>`, so
  // this check bounds the recursion. The guard has to be a named local that lives until the
  // return.
  DepthGuard guard(*this);
  if (guard.too_deep()) return Error::at(c.span(), "nesting too deep");
  const TokenTree* t = c.peek();
  if (t == nullptr) return expected(c, "type");
  switch (t->kind) {
    case TokenKind::kGroup:
      if (t->delimiter == Delimiter::kNone) return group_type(c);
      if (t->delimiter == Delimiter::kParenthesis) {
        return paren_or_tuple_type(c, allow_plus);
      }
      if (t->delimiter == Delimiter::kBracket) return slice_or_array_type(c);
      break;
    case TokenKind::kPunct:
      if (t->is_punct('&')) return reference_type(c);
      if (t->is_punct('*')) return pointer_type(c);
      if (t->is_punct('!')) return single_token_type(c, Type::Kind::kNever);
      if (t->is_punct('<')) return qualified_path_type(c);
      if (at_path_sep(c)) return path_type(c, allow_plus);
      break;
    case TokenKind::kIdent:
      // Tested before the keywords, so that `r#fn` is read as a name and not as the start of a
      // function type.
      if (t->raw) return path_type(c, allow_plus);
      if (t->is_ident("_")) return single_token_type(c, Type::Kind::kInfer);
      if (t->is_ident("impl") || t->is_ident("dyn")) {
        return trait_object_type(c, allow_plus);
      }
      if (t->is_ident("fn") || t->is_ident("unsafe") || t->is_ident("extern")) {
        return bare_fn_type(c, {}, std::nullopt);
      }
      if (t->is_ident("for")) return for_type(c, allow_plus);
      if (is_path_segment_ident(t)) return path_type(c, allow_plus);
      break;
    case TokenKind::kLiteral:
      break;
  }
  return expected(c, "type");
}

// The group must hold exactly one type: an empty one fails in type() with "expected type", and a
// leftover token is an error at that token.
Result<Type> Parser::group_type(Cursor& c) {
  const TokenTree& group = *c.peek();
  c.skip();
  Cursor inner(group.children, group.span);
  Type ty;
  ty.kind = Type::Kind::kGroup;
  ty.group = shallow_copy(group);
  // A `+` is allowed inside whatever the caller's setting, because the group already marks where
  // the type ends.
  GLOSSMARK_TRY_APPEND(ty.elems, type(inner, true));
  if (!inner.at_end()) {
    return Error::at(inner.span(), "unexpected token after type");
  }
  return ty;
}

// `()` is an empty tuple, `(A)` a parenthesized type, `(A,)` a tuple of one, and `(A) + B` a trait
// object whose first bound keeps the parentheses. The comma decides between the first forms, so
// the kind starts as a tuple and is changed once the group ends without one.
Result<Type> Parser::paren_or_tuple_type(Cursor& c, bool allow_plus) {
  const TokenTree& group = *c.peek();
  c.skip();
  Cursor inner(group.children, group.span);
  Type ty;
  ty.kind = Type::Kind::kTuple;
  ty.group = shallow_copy(group);
  if (inner.at_end()) return ty;
  GLOSSMARK_TRY_APPEND(ty.elems, type(inner, true));
  if (inner.at_end()) {
    // The `+` stands after the group, so it is looked for in the outer cursor. If the element
    // cannot be a bound, as in `(&A) + B`, the type stays parenthesized and the `+` is left to the
    // caller.
    if (allow_plus && peek_punct(c, '+')) {
      std::optional<TraitBound> bound =
          as_parenthesizable_bound(ty.elems.front());
      if (bound) {
        bound->paren = std::move(ty.group);
        return trait_object_from(c, std::move(*bound), true);
      }
    }
    ty.kind = Type::Kind::kParen;
    return ty;
  }
  if (!peek_punct(inner, ',')) return expected(inner, "`,` or `)`");
  ty.elem_commas.push_back(inner.take());
  return tuple_rest(inner, ty);
}

// Continues after the first element and its comma, keeping one elem_commas entry per element. `(A,
// B)` ends with a comma and an empty entry, `(A, B,)` with two commas.
Result<Type> Parser::tuple_rest(Cursor& inner, Type& tuple) {
  while (!inner.at_end()) {
    GLOSSMARK_TRY_APPEND(tuple.elems, type(inner, true));
    if (inner.at_end()) {
      tuple.elem_commas.emplace_back();
      break;
    }
    if (!peek_punct(inner, ',')) return expected(inner, "`,` or `)`");
    tuple.elem_commas.push_back(inner.take());
  }
  // `tuple` is a reference parameter, which the language does not move from implicitly; without
  // std::move the whole type would be copied.
  return std::move(tuple);
}

Result<Type> Parser::slice_or_array_type(Cursor& c) {
  const TokenTree& group = *c.peek();
  c.skip();
  Cursor inner(group.children, group.span);
  Type ty;
  ty.kind = Type::Kind::kSlice;
  ty.group = shallow_copy(group);
  GLOSSMARK_TRY_APPEND(ty.elems, type(inner, true));
  if (inner.at_end()) return ty;
  if (!peek_punct(inner, ';')) return expected(inner, "`;` or `]`");
  ty.kind = Type::Kind::kArray;
  ty.semi = inner.take();
  // take_rest() would have nothing to take for `[u8;]`, so an absent length is refused first.
  if (inner.at_end()) return expected(inner, "array length");
  // The length is kept as tokens and not parsed: `[u8; N + 1]` stores `N + 1` as it stands.
  ty.len = inner.take_rest();
  return ty;
}

// One `&` is taken per call, so `&&T` becomes a reference to a reference. The lifetime is kept
// twice, as tokens in `prefix` and as a parsed value.
Result<Type> Parser::reference_type(Cursor& c) {
  Type ty;
  ty.kind = Type::Kind::kReference;
  ty.prefix.push_back(c.take());
  if (at_lifetime(c)) {
    GLOSSMARK_TRY(Lifetime lt, lifetime(c));
    // Has to run before the move below, which gives the lifetime's contents away.
    print(lt, ty.prefix);
    ty.lifetime = std::move(lt);
  }
  if (peek_ident(c, "mut")) ty.mutability = c.take();
  // `&A + B` must not be read as a reference to `A + B`, so the referent stops before a `+`.
  GLOSSMARK_TRY_APPEND(ty.elems, type(c, false));
  return ty;
}

Result<Type> Parser::pointer_type(Cursor& c) {
  Type ty;
  ty.kind = Type::Kind::kPtr;
  ty.prefix.push_back(c.take());
  if (!peek_ident(c, "const") && !peek_ident(c, "mut")) {
    return expected(c, "`const` or `mut`");
  }
  ty.mutability = c.take();
  GLOSSMARK_TRY_APPEND(ty.elems, type(c, false));
  return ty;
}

Result<Type> Parser::single_token_type(Cursor& c, Type::Kind kind) {
  Type ty;
  ty.kind = kind;
  ty.prefix.push_back(c.take());
  return ty;
}

Result<Type> Parser::trait_object_type(Cursor& c, bool allow_plus) {
  Type ty;
  // The kind is read from the keyword before take() moves past it.
  ty.kind =
      peek_ident(c, "impl") ? Type::Kind::kImplTrait : Type::Kind::kTraitObject;
  ty.prefix.push_back(c.take());
  GLOSSMARK_TRY(Punctuated<TypeParamBound> list, bounds(c, allow_plus));
  // bounds() returns an empty list without an error when nothing there starts a bound, so a bare
  // `dyn` has to be refused here.
  if (list.empty()) return expected(c, "trait bound");
  push_bounds(ty, std::move(list));
  return ty;
}

// `for<..>` can open a function pointer or a trait object, and which one is known only after the
// binder. The start position lets the function form keep the binder's tokens too.
Result<Type> Parser::for_type(Cursor& c, bool allow_plus) {
  std::size_t start = c.position();
  GLOSSMARK_TRY(BoundLifetimes lifetimes, bound_lifetimes(c));
  if (peek_ident(c, "fn") || peek_ident(c, "unsafe") ||
      peek_ident(c, "extern")) {
    // The copy is made before bare_fn_type takes its first token, so it ends with the binder's
    // `>`.
    return bare_fn_type(c, c.copy_since(start), std::move(lifetimes));
  }
  if (!starts_path(c)) return expected(c, "`fn` or trait bound");
  TraitBound first;
  first.lifetimes = std::move(lifetimes);
  GLOSSMARK_TRY(first.path, path(c));
  return trait_object_from(c, std::move(first), allow_plus);
}

Result<Type> Parser::bare_fn_type(Cursor& c, TokenStream prefix,
                                  std::optional<BoundLifetimes> lifetimes) {
  Type ty;
  ty.kind = Type::Kind::kBareFn;
  ty.prefix = std::move(prefix);
  ty.bare_fn_lifetimes = std::move(lifetimes);
  // The qualifiers are read in the one order Rust allows, `unsafe extern "C" fn`, and `prefix`
  // collects them after any `for<..>`. `extern unsafe fn` therefore fails at `unsafe`.
  if (peek_ident(c, "unsafe")) ty.prefix.push_back(c.take());
  if (peek_ident(c, "extern")) {
    ty.prefix.push_back(c.take());
    if (c.peek() != nullptr && c.peek()->is_literal()) {
      ty.prefix.push_back(c.take());
    }
  }
  if (!peek_ident(c, "fn")) return expected(c, "`fn`");
  ty.prefix.push_back(c.take());
  if (!peek_group(c, Delimiter::kParenthesis)) return expected(c, "`(`");
  const TokenTree& group = *c.peek();
  c.skip();
  ty.group = shallow_copy(group);
  Cursor inner(group.children, group.span);
  while (!inner.at_end()) {
    GLOSSMARK_TRY_APPEND(ty.fn_inputs, bare_fn_arg(inner));
    // Ends the list after an argument without a comma; after a trailing comma the loop condition
    // ends it instead.
    if (inner.at_end()) break;
    if (!peek_punct(inner, ',')) return expected(inner, "`,` or `)`");
    ty.fn_inputs.push_punct(inner.take());
  }
  if (at_arrow(c)) {
    take_two(c, ty.fn_arrow);
    GLOSSMARK_TRY_APPEND(ty.fn_output, type(c, false));
  }
  return ty;
}

Result<BareFnArg> Parser::bare_fn_arg(Cursor& c) {
  BareFnArg arg;
  GLOSSMARK_TRY(arg.attrs, outer_attributes(c));
  const TokenTree* t = c.peek();
  // A name counts only when a lone `:` follows, so `a: T` is named while `a::B` is a path type.
  // `_` is reserved but may stand as an argument name.
  bool named = t != nullptr && t->is_ident() &&
               (!is_reserved_word(*t) || t->is_ident("_")) &&
               at_single_colon(c, 1);
  if (named) {
    arg.name_colon.push_back(c.take());
    arg.name_colon.push_back(c.take());
  }
  // Checked after the name, so both `...` and `args: ...` are accepted; `ty` then stays empty.
  if (at_ellipsis(c)) {
    for (int i = 0; i < 3; ++i) arg.variadic.push_back(c.take());
    return arg;
  }
  GLOSSMARK_TRY_APPEND(arg.ty, type(c, true));
  return arg;
}

Result<Type> Parser::qualified_path_type(Cursor& c) {
  Type ty;
  ty.kind = Type::Kind::kPath;
  QSelf qself;
  qself.lt = c.take();
  GLOSSMARK_TRY_APPEND(qself.ty, type(c, true));
  Path trait_path;
  if (peek_ident(c, "as")) {
    qself.as_token = c.take();
    GLOSSMARK_TRY(trait_path, path(c));
    // Counts the segments that stand inside the angle brackets. `<T as a::Tr>::X` has position 2
    // in the path `a::Tr::X`.
    qself.position = trait_path.segments.size();
  }
  if (!peek_punct(c, '>')) {
    return expected(c, qself.as_token ? "`>`" : "`as` or `>`");
  }
  qself.gt = c.take();
  if (!at_path_sep(c)) return expected(c, "`::`");
  // The trait path is extended in place, so one path holds both halves. For `<T>::X` it starts
  // empty and receives just `X`.
  GLOSSMARK_TRY(ty.path, path_tail(c, std::move(trait_path)));
  ty.qself = std::move(qself);
  return ty;
}

Result<Type> Parser::path_type(Cursor& c, bool allow_plus) {
  Type ty;
  ty.kind = Type::Kind::kPath;
  GLOSSMARK_TRY(ty.path, path(c));
  // A `!` makes a macro call of a path without arguments, such as `a::m!(..)`. After `A<T>` it is
  // left for the caller.
  if (peek_punct(c, '!') && !has_generic_arguments(ty.path)) {
    return macro_type(c, ty);
  }
  if (allow_plus && peek_punct(c, '+')) {
    TraitBound first;
    first.path = std::move(ty.path);
    return trait_object_from(c, std::move(first), true);
  }
  return ty;
}

// `macro` comes from path_type with its path already set; this adds the `!`, the group and the
// body. The body stays unparsed, since a macro's input need not be a type.
Result<Type> Parser::macro_type(Cursor& c, Type& macro) {
  macro.kind = Type::Kind::kMacro;
  macro.prefix.push_back(c.take());
  const TokenTree* group = c.peek();
  if (group == nullptr || !group->is_group() ||
      group->delimiter == Delimiter::kNone) {
    return expected(c, "`(`, `[` or `{`");
  }
  macro.group = shallow_copy(*group);
  macro.macro_body = group->children;
  c.skip();
  return std::move(macro);
}

Result<Type> Parser::trait_object_from(Cursor& c, TraitBound&& first,
                                       bool allow_plus) {
  Type ty;
  ty.kind = Type::Kind::kTraitObject;
  TypeParamBound bound;
  bound.trait = std::move(first);
  ty.bounds.push_back(std::move(bound));
  // Pushed with the bound to keep the vectors parallel; the entry is filled below if a `+`
  // follows.
  ty.bound_pluses.emplace_back();
  if (!allow_plus || !peek_punct(c, '+')) return ty;
  ty.bound_pluses.back() = c.take();
  // The rest may be empty, so `A +` is accepted with its trailing `+`.
  GLOSSMARK_TRY(Punctuated<TypeParamBound> rest, bounds(c, true));
  push_bounds(ty, std::move(rest));
  return ty;
}

Result<Path> Parser::path(Cursor& c) {
  TokenStream colons;
  if (at_path_sep(c)) take_two(c, colons);
  Path result;
  GLOSSMARK_TRY_APPEND(result.segments, path_segment(c, std::move(colons)));
  return path_tail(c, std::move(result));
}

// Shared by path(), which has read the first segment, and qualified_path_type, whose path may
// still be empty. A turbofish is not seen by this loop: in `a::<T>::b`, path_arguments takes
// `::<T>` along with `a`.
Result<Path> Parser::path_tail(Cursor& c, Path path) {
  while (at_path_sep(c)) {
    TokenStream colons;
    take_two(c, colons);
    GLOSSMARK_TRY_APPEND(path.segments, path_segment(c, std::move(colons)));
  }
  return path;
}

Result<PathSegment> Parser::path_segment(Cursor& c, TokenStream colons) {
  PathSegment segment;
  segment.colons_before = std::move(colons);
  GLOSSMARK_TRY(segment.ident, path_segment_ident(c));
  GLOSSMARK_TRY(segment.arguments, path_arguments(c));
  return segment;
}

Result<TokenTree> Parser::path_segment_ident(Cursor& c) {
  if (!is_path_segment_ident(c.peek())) return expected(c, "identifier");
  return c.take();
}

Result<PathArguments> Parser::path_arguments(Cursor& c) {
  if (peek_punct(c, '<')) return angle_bracketed_arguments(c, {});
  // The `::` fills positions 0 and 1, so the `<` is sought at 2. A plain `a::b` fails this test
  // and its `::` is left to path_tail.
  if (at_path_sep(c) && peek_punct(c, '<', 2)) {
    TokenStream turbofish;
    take_two(c, turbofish);
    return angle_bracketed_arguments(c, std::move(turbofish));
  }
  if (peek_group(c, Delimiter::kParenthesis)) {
    return parenthesized_arguments(c);
  }
  return PathArguments{};
}

Result<PathArguments> Parser::angle_bracketed_arguments(Cursor& c,
                                                        TokenStream turbofish) {
  PathArguments args;
  args.kind = PathArguments::Kind::kAngleBracketed;
  args.turbofish = std::move(turbofish);
  args.lt = c.take();
  // `>` is a single token even in `>>`, so in `A<B<C>>` the inner call takes the first and the
  // outer call the second. An empty list and a trailing comma both pass.
  while (!peek_punct(c, '>')) {
    if (c.at_end()) return expected(c, "`>`");
    GLOSSMARK_TRY_APPEND(args.args, generic_argument(c));
    if (peek_punct(c, ',')) {
      args.args.push_punct(c.take());
    } else if (!peek_punct(c, '>')) {
      return expected(c, "`,` or `>`");
    }
  }
  args.gt = c.take();
  return args;
}

Result<PathArguments> Parser::parenthesized_arguments(Cursor& c) {
  PathArguments args;
  args.kind = PathArguments::Kind::kParenthesized;
  const TokenTree& group = *c.peek();
  c.skip();
  args.paren = shallow_copy(group);
  Cursor inner(group.children, group.span);
  while (!inner.at_end()) {
    GLOSSMARK_TRY_APPEND(args.inputs, type(inner, true));
    if (inner.at_end()) break;
    if (!peek_punct(inner, ',')) return expected(inner, "`,` or `)`");
    args.inputs.push_punct(inner.take());
  }
  if (at_arrow(c)) {
    take_two(c, args.arrow);
    // In `dyn Fn() -> A + B` the `+ B` belongs to the outer bound list, so the output type stops
    // before it.
    GLOSSMARK_TRY_APPEND(args.output, type(c, false));
  }
  return args;
}

// Each kind of argument is read in its own function, so that the frames of
// this recursion hold only what the common case needs.
Result<GenericArgument> Parser::generic_argument(Cursor& c) {
  if (at_lifetime(c)) return lifetime_argument(c);
  // Has to come before the invisible group test: a group that starts with a literal, `-` or a
  // block is taken whole as a constant without trying to read a type.
  if (starts_const_argument(c)) return const_argument(c);
  if (peek_group(c, Delimiter::kNone)) return invisible_argument(c);
  GenericArgument arg;
  GLOSSMARK_TRY_APPEND(arg.ty, type(c, true));
  const Type& ty = arg.ty.front();
  // `Item = T` cannot be told from the type `Item` until the name and its arguments are read. One
  // segment without a leading `::` can be such a name, also with `<..>` arguments, but not with
  // `(..)`.
  bool assoc_shape =
      ty.kind == Type::Kind::kPath && !ty.qself &&
      ty.path.segments.size() == 1 && !ty.path.has_leading_colon() &&
      ty.path.segments[0].arguments.kind != PathArguments::Kind::kParenthesized;
  if (assoc_shape && (at_single_eq(c) || at_single_colon(c))) {
    return associated_argument(c, arg);
  }
  return arg;
}

Result<GenericArgument> Parser::lifetime_argument(Cursor& c) {
  GenericArgument arg;
  arg.kind = GenericArgument::Kind::kLifetime;
  GLOSSMARK_TRY(arg.lifetime, lifetime(c));
  return arg;
}

// `Item = T`, `Item<'a> = T` or `Item: Bound`, whose name was first read
// as the path type in `arg.ty`.
Result<GenericArgument> Parser::associated_argument(Cursor& c,
                                                    GenericArgument& arg) {
  // Refers into `arg.ty`, so the name and arguments must be moved out before the clear() below.
  PathSegment& segment = arg.ty.front().path.segments.front();
  arg.ident = std::move(segment.ident);
  if (segment.arguments.kind != PathArguments::Kind::kNone) {
    arg.assoc_args = std::move(segment.arguments);
  }
  // Makes room for the type after `=`, which must be the sole element; for `Item: Bound` the list
  // stays empty.
  arg.ty.clear();
  bool eq = at_single_eq(c);
  arg.eq_or_colon = c.take();
  if (eq) {
    arg.kind = GenericArgument::Kind::kAssocType;
    GLOSSMARK_TRY_APPEND(arg.ty, type(c, true));
    return std::move(arg);
  }
  arg.kind = GenericArgument::Kind::kConstraint;
  GLOSSMARK_TRY(arg.bounds, bounds(c, true));
  return std::move(arg);
}

// `$t:ty` or `$e:expr`: a type when its contents read as one, else an
// expression kept verbatim.
Result<GenericArgument> Parser::invisible_argument(Cursor& c) {
  GenericArgument arg;
  // Reading from a copy leaves `c` at the group when the attempt fails, so that the group can be
  // taken whole; on success the copy's position is adopted. A lone `N` reads as a path and is
  // therefore kept as a type.
  Cursor probe = c;
  Result<Type> as_type = type(probe, true);
  if (!as_type.ok()) {
    arg.kind = GenericArgument::Kind::kConst;
    arg.const_expr.push_back(c.take());
    return arg;
  }
  c = probe;
  arg.ty.push_back(std::move(as_type).value());
  return arg;
}

// A literal, `-literal`, a block, `true`/`false`, or an invisible group
// that starts like one of these.
bool Parser::starts_const_argument(const Cursor& c) const {
  const TokenTree* t = c.peek();
  if (t == nullptr) return false;
  if (t->is_literal() || t->is_group(Delimiter::kBrace) ||
      t->is_ident("true") || t->is_ident("false")) {
    return true;
  }
  if (t->is_punct('-')) return c.peek(1) != nullptr && c.peek(1)->is_literal();
  // The emptiness test protects front() below.
  if (!t->is_group(Delimiter::kNone) || t->children.empty()) return false;
  const TokenTree& first = t->children.front();
  return first.is_literal() || first.is_punct('-') ||
         first.is_group(Delimiter::kBrace);
}

// Relies on starts_const_argument having accepted the tokens, as nothing is checked here. `-1`
// gives two tokens, a block or an invisible group one.
Result<GenericArgument> Parser::const_argument(Cursor& c) {
  GenericArgument arg;
  arg.kind = GenericArgument::Kind::kConst;
  if (peek_punct(c, '-')) arg.const_expr.push_back(c.take());
  arg.const_expr.push_back(c.take());
  return arg;
}

Result<Lifetime> Parser::lifetime(Cursor& c) {
  if (!at_lifetime(c)) return expected(c, "lifetime");
  Lifetime lt;
  // A lifetime from a macro fragment is an invisible group of the `'` and the name. Both are moved
  // out and the emptied group is kept in `invisible`, so the tokens are not held twice.
  if (is_lifetime_fragment(c.peek())) {
    TokenTree fragment = c.take();
    lt.apostrophe = std::move(fragment.children[0]);
    lt.ident = std::move(fragment.children[1]);
    fragment.children.clear();
    lt.invisible = std::move(fragment);
    return lt;
  }
  lt.apostrophe = c.take();
  lt.ident = c.take();
  return lt;
}

// Stops without an error at the first thing that is not a lifetime: `'a + T` returns `'a` with its
// `+` and leaves `T` to the caller.
Result<Punctuated<Lifetime>> Parser::lifetime_bounds(Cursor& c) {
  Punctuated<Lifetime> list;
  while (at_lifetime(c)) {
    GLOSSMARK_TRY(Lifetime lt, lifetime(c));
    list.push_value(std::move(lt));
    if (!peek_punct(c, '+')) break;
    list.push_punct(c.take());
  }
  return list;
}

// The caller must have seen `for`, which is taken unchecked. `for<>` passes with an empty list.
Result<BoundLifetimes> Parser::bound_lifetimes(Cursor& c) {
  BoundLifetimes binder;
  binder.for_token = c.take();
  if (!peek_punct(c, '<')) return expected(c, "`<`");
  binder.lt = c.take();
  while (!peek_punct(c, '>')) {
    if (c.at_end()) return expected(c, "`>`");
    GLOSSMARK_TRY(std::vector<Attribute> attrs, outer_attributes(c));
    if (!at_lifetime(c)) return expected(c, "lifetime");
    GLOSSMARK_TRY(LifetimeParam param, lifetime_param(c, std::move(attrs)));
    binder.lifetimes.push_value(GenericParam{std::move(param)});
    if (peek_punct(c, ',')) {
      binder.lifetimes.push_punct(c.take());
    } else if (!peek_punct(c, '>')) {
      return expected(c, "`,` or `>`");
    }
  }
  binder.gt = c.take();
  return binder;
}

// Decides where a bound list ends, so whatever bound() can read must pass here, or the list would
// end early without an error. `async` needs no test of its own: it is not reserved and passes as a
// name. A lone `~` passes too and then fails in trait_bound.
bool Parser::starts_bound(const Cursor& c) const {
  const TokenTree* t = c.peek();
  if (t == nullptr) return false;
  if (at_lifetime(c) || at_path_sep(c) || t->is_punct('?') ||
      t->is_punct('~')) {
    return true;
  }
  if (t->is_group(Delimiter::kParenthesis) || t->is_group(Delimiter::kNone)) {
    return true;
  }
  return is_path_segment_ident(t) || t->is_ident("for") ||
         t->is_ident("const") || t->is_ident("use");
}

// May return an empty list or one that ends in a `+`; a caller that needs a bound has to check.
// Without `allow_plus` it reads one bound at most.
Result<Punctuated<TypeParamBound>> Parser::bounds(Cursor& c, bool allow_plus) {
  Punctuated<TypeParamBound> list;
  while (starts_bound(c)) {
    GLOSSMARK_TRY_APPEND(list, bound(c));
    if (!allow_plus || !peek_punct(c, '+')) break;
    list.push_punct(c.take());
  }
  return list;
}

Result<TypeParamBound> Parser::bound(Cursor& c) {
  // Bounds can nest without a new type() call staying open, as in `A<B: C<D: E>>`, where
  // associated_argument reads each constraint through bounds(). The check in type() alone would
  // not limit that.
  DepthGuard guard(*this);
  if (guard.too_deep()) return Error::at(c.span(), "nesting too deep");
  TypeParamBound result;
  if (at_lifetime(c)) {
    result.kind = TypeParamBound::Kind::kLifetime;
    GLOSSMARK_TRY(result.lifetime, lifetime(c));
    return result;
  }
  if (peek_ident(c, "use") && peek_punct(c, '<', 1)) {
    result.kind = TypeParamBound::Kind::kOther;
    GLOSSMARK_TRY(result.other, precise_capture_tokens(c));
    return result;
  }
  if (peek_group(c, Delimiter::kParenthesis) ||
      peek_group(c, Delimiter::kNone)) {
    return parenthesized_bound(c);
  }
  GLOSSMARK_TRY(result.trait, trait_bound(c));
  return result;
}

// `(Trait)`, or an invisible group from a macro fragment around a bound;
// both keep their group in `paren`. A lifetime in an invisible group is no
// trait bound and stays verbatim.
Result<TypeParamBound> Parser::parenthesized_bound(Cursor& c) {
  const TokenTree& group = *c.peek();
  c.skip();
  Cursor inner(group.children, group.span);
  TypeParamBound result;
  if (group.delimiter == Delimiter::kNone && at_lifetime(inner)) {
    result.kind = TypeParamBound::Kind::kOther;
    result.other.push_back(group);
    return result;
  }
  // Just one trait bound fits, so `(A + B)` is an error at the `+`, while a modifier may stand
  // inside, as in `(?Tr)`.
  GLOSSMARK_TRY(result.trait, trait_bound(inner));
  if (!inner.at_end()) {
    return Error::at(inner.span(), "unexpected token after trait bound");
  }
  // Set last, because the assignment from trait_bound() replaces the whole `trait`.
  result.trait.paren = shallow_copy(group);
  return result;
}

// The modifier comes before the binder: `?for<'a> Tr` is read, but `for<'a> ?Tr` fails at the `?`.
// `~` is taken only together with `const`, so otherwise the error points at the `~` itself.
Result<TraitBound> Parser::trait_bound(Cursor& c) {
  TraitBound result;
  if (peek_punct(c, '?')) {
    result.modifier.push_back(c.take());
  } else if (peek_punct(c, '~') && peek_ident(c, "const", 1)) {
    result.modifier.push_back(c.take());
    result.modifier.push_back(c.take());
  } else if (peek_ident(c, "const") || peek_ident(c, "async")) {
    result.modifier.push_back(c.take());
  }
  if (peek_ident(c, "for")) {
    GLOSSMARK_TRY(BoundLifetimes lifetimes, bound_lifetimes(c));
    result.lifetimes = std::move(lifetimes);
  }
  if (!starts_path(c)) return expected(c, "trait bound");
  GLOSSMARK_TRY(result.path, path(c));
  return result;
}

}  // namespace glossmark::syntax::parse_detail
