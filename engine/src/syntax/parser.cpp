// The definition parser: items, attributes, visibility, generics, where
// clauses and bodies. Types, paths and bounds are in parse_type.cpp.
#include "syntax/parser.h"

#include <string>
#include <utility>

#include "syntax/literal.h"
#include "syntax/parser_impl.h"

namespace glossmark::syntax {

namespace parse_detail {

// Hands out a copy of the current token and steps past it; the stream itself is left as it was.
// Callers peek first, because reading at the end trips the check instead of returning an Error.
TokenTree Cursor::take() {
  GLOSSMARK_CHECK(!at_end(), "parser read past the end of a stream");
  return (*tokens_)[pos_++];
}

// Copies everything not yet read and moves to the end, so at_end() holds afterwards. At the end
// already, the result is empty.
TokenStream Cursor::take_rest() {
  TokenStream rest(tokens_->begin() + static_cast<std::ptrdiff_t>(pos_),
                   tokens_->end());
  pos_ = tokens_->size();
  return rest;
}

// Copies the half-open range from start up to the current position: with start 2 and the cursor at
// 5 it yields tokens 2, 3 and 4. start must not lie beyond the current position.
TokenStream Cursor::copy_since(std::size_t start) const {
  return TokenStream(tokens_->begin() + static_cast<std::ptrdiff_t>(start),
                     tokens_->begin() + static_cast<std::ptrdiff_t>(pos_));
}

// Leaves children empty on purpose. Callers use it to keep a group's delimiter and span while the
// group's contents are parsed into nodes of their own, so the contents are not stored twice.
TokenTree shallow_copy(const TokenTree& token) {
  TokenTree copy;
  copy.kind = token.kind;
  copy.spacing = token.spacing;
  copy.delimiter = token.delimiter;
  copy.raw = token.raw;
  copy.span = token.span;
  copy.text = token.text;
  return copy;
}

// Spacing is ignored here, so `=` also matches the first half of `==`. Use the at_ helpers below
// where a longer operator must be told apart.
bool peek_punct(const Cursor& c, char ch, std::size_t ahead) {
  const TokenTree* t = c.peek(ahead);
  return t != nullptr && t->is_punct(ch);
}

bool peek_ident(const Cursor& c, std::string_view word, std::size_t ahead) {
  const TokenTree* t = c.peek(ahead);
  return t != nullptr && t->is_ident(word);
}

bool peek_group(const Cursor& c, Delimiter delimiter, std::size_t ahead) {
  const TokenTree* t = c.peek(ahead);
  return t != nullptr && t->is_group(delimiter);
}

namespace {

// Joint spacing means the next punctuation follows directly, which is what separates `::` from `:
// :`.
bool peek_joint_punct(const Cursor& c, char ch, std::size_t ahead) {
  const TokenTree* t = c.peek(ahead);
  return t != nullptr && t->is_punct(ch) && t->spacing == Spacing::kJoint;
}

}  // namespace

// Only the first colon has to be joint; the spacing of the second depends on what comes after the
// separator and does not matter.
bool at_path_sep(const Cursor& c, std::size_t ahead) {
  return peek_joint_punct(c, ':', ahead) && peek_punct(c, ':', ahead + 1);
}

bool is_lifetime_fragment(const TokenTree* token) {
  // `$lt:lifetime` arrives as an invisible group holding `'` and the name.
  return token != nullptr && token->is_group(Delimiter::kNone) &&
         token->children.size() == 2 && token->children[0].is_punct('\'') &&
         token->children[1].is_ident();
}

// Accepts both shapes a lifetime can take: one invisible group, or the two tokens `'` and a name.
// Nothing is consumed.
bool at_lifetime(const Cursor& c, std::size_t ahead) {
  if (is_lifetime_fragment(c.peek(ahead))) return true;
  const TokenTree* name = c.peek(ahead + 1);
  return peek_punct(c, '\'', ahead) && name != nullptr && name->is_ident();
}

bool at_arrow(const Cursor& c) {
  return peek_joint_punct(c, '-', 0) && peek_punct(c, '>', 1);
}

// The first two dots must be joint, the third may have either spacing, so `. . .` is not an
// ellipsis.
bool at_ellipsis(const Cursor& c) {
  return peek_joint_punct(c, '.', 0) && peek_joint_punct(c, '.', 1) &&
         peek_punct(c, '.', 2);
}

// Tells the colon of `T: Bound` from the start of `T::Item`. A joint colon still counts when
// something other than a colon follows, as in `'a:'b`.
bool at_single_colon(const Cursor& c, std::size_t ahead) {
  return peek_punct(c, ':', ahead) && !at_path_sep(c, ahead);
}

// Rejects the first half of `==` and `=>`. A joint `=` before other punctuation is still a plain
// one: in `=-1` the next token is `-`, so this returns true.
bool at_single_eq(const Cursor& c) {
  if (!peek_punct(c, '=')) return false;
  if (!peek_joint_punct(c, '=', 0)) return true;
  return !peek_punct(c, '=', 1) && !peek_punct(c, '>', 1);
}

bool is_reserved_word(const TokenTree& token) {
  static constexpr std::string_view kReservedWords[] = {
      "Self",     "_",        "abstract", "as",    "become", "box",    "break",
      "const",    "continue", "crate",    "do",    "else",   "enum",   "extern",
      "false",    "final",    "fn",       "for",   "if",     "impl",   "in",
      "let",      "loop",     "macro",    "match", "mod",    "move",   "mut",
      "override", "priv",     "pub",      "ref",   "return", "self",   "static",
      "struct",   "super",    "trait",    "true",  "type",   "typeof", "unsafe",
      "unsized",  "use",      "virtual",  "where", "while",  "yield"};
  // A raw identifier such as `r#type` is a usable name even though its text is in the table.
  if (!token.is_ident() || token.raw) return false;
  for (std::string_view word : kReservedWords) {
    if (token.text == word) return true;
  }
  return false;
}

// Builds the error without consuming anything. At the end there is no token to point at, so the
// cursor's end span is used; for a cursor over a group's contents, callers pass that group's span.
Error expected(const Cursor& c, std::string_view what) {
  if (c.at_end()) {
    return Error::at(c.end_span(),
                     "unexpected end of input, expected " + std::string(what));
  }
  return Error::at(c.span(), "expected " + std::string(what));
}

namespace {

// `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in path)`: anything else in
// parentheses after `pub` is a tuple field's type.
bool is_visibility_restriction(const TokenStream& contents) {
  // The single word must be the whole content. `pub (crate::T)` holds four tokens, so it is not a
  // restriction and the parentheses are left to be read as a type.
  if (contents.size() == 1) {
    const TokenTree& word = contents.front();
    return word.is_ident("crate") || word.is_ident("self") ||
           word.is_ident("super");
  }
  // `in` needs at least one more token after it; the path itself is not examined here.
  return contents.size() >= 2 && contents.front().is_ident("in");
}

// `$v:vis` arrives as an invisible group, empty or starting with `pub`.
bool is_invisible_visibility(const TokenTree& token) {
  // An empty group has to match too: it stands for private visibility, and if it were left in
  // place the name or type after it would be parsed from the wrong token.
  return token.is_group(Delimiter::kNone) &&
         (token.children.empty() || token.children.front().is_ident("pub"));
}

bool is_name_ident(const TokenTree& token) {
  return token.is_ident() && !is_reserved_word(token);
}

// `a::b::c`: attribute paths may use any word, reserved ones included.
Result<Path> attribute_path(Cursor& c) {
  Path path;
  PathSegment segment;
  // A leading `::` is stored on the first segment, just as later separators are stored on the
  // segment they precede.
  if (at_path_sep(c)) {
    segment.colons_before.push_back(c.take());
    segment.colons_before.push_back(c.take());
  }
  while (true) {
    const TokenTree* t = c.peek();
    if (t == nullptr || !t->is_ident()) return expected(c, "identifier");
    segment.ident = c.take();
    path.segments.push_back(std::move(segment));
    // The moved-from segment is replaced so the next one starts with no colons. For `a::b`, `a`
    // carries none and `b` carries two.
    segment = PathSegment{};
    // Stops at the first token that is not `::` and leaves it for the caller. After a separator
    // the loop demands another identifier, so a trailing `::` is an error.
    if (!at_path_sep(c)) return path;
    segment.colons_before.push_back(c.take());
    segment.colons_before.push_back(c.take());
  }
}

bool ends_with_path_sep(const TokenStream& tokens) {
  std::size_t n = tokens.size();
  return n >= 2 && tokens[n - 1].is_punct(':') && tokens[n - 2].is_punct(':') &&
         tokens[n - 2].spacing == Spacing::kJoint;
}

bool ends_with_joint(const TokenStream& tokens, char ch) {
  return !tokens.empty() && tokens.back().is_punct(ch) &&
         tokens.back().spacing == Spacing::kJoint;
}

}  // namespace

// Reads a whole definition in source order. The generics are passed on by reference because the
// where clause belongs to them but its position depends on the kind of definition, so the data_
// methods fill it in.
Result<DeriveInput> Parser::derive_input(Cursor& c) {
  DeriveInput input;
  GLOSSMARK_TRY(input.attrs, outer_attributes(c));
  input.vis = visibility(c);
  bool is_struct = peek_ident(c, "struct");
  bool is_enum = peek_ident(c, "enum");
  // `union` is not in the reserved table, so it can also serve as a name; only its position here
  // makes it a keyword.
  if (!is_struct && !is_enum && !peek_ident(c, "union")) {
    return expected(c, "`struct`, `enum` or `union`");
  }
  // The keyword is held back until the matching data node exists to store it.
  TokenTree keyword = c.take();
  GLOSSMARK_TRY(input.ident, name(c));
  GLOSSMARK_TRY(input.generics, generic_params(c));
  if (is_struct) {
    GLOSSMARK_TRY(DataStruct data, data_struct(c, input.generics));
    data.struct_token = std::move(keyword);
    input.data = std::move(data);
  } else if (is_enum) {
    GLOSSMARK_TRY(DataEnum data, data_enum(c, input.generics));
    data.enum_token = std::move(keyword);
    input.data = std::move(data);
  } else {
    GLOSSMARK_TRY(DataUnion data, data_union(c, input.generics));
    data.union_token = std::move(keyword);
    input.data = std::move(data);
  }
  // The stream must hold exactly one definition: `struct A; struct B;` fails at the second
  // `struct`.
  if (!c.at_end()) {
    return Error::at(c.span(), "unexpected token after the definition");
  }
  return input;
}

Result<std::vector<Attribute>> Parser::outer_attributes(Cursor& c) {
  std::vector<Attribute> attrs;
  while (peek_punct(c, '#')) {
    GLOSSMARK_TRY(Attribute attr, attribute(c));
    attrs.push_back(std::move(attr));
  }
  return attrs;
}

// Expects the cursor to be at `#`. An inner attribute `#![...]` is refused, since `!` stands where
// the bracket group must be.
Result<Attribute> Parser::attribute(Cursor& c) {
  Attribute attr;
  attr.pound = c.take();
  if (!peek_group(c, Delimiter::kBracket)) return expected(c, "`[`");
  // Refers into the underlying stream, not into the cursor, so it stays usable after skip() and
  // its children can be parsed without copying them.
  const TokenTree& bracket = *c.peek();
  c.skip();
  attr.bracket = shallow_copy(bracket);
  const TokenStream* contents = &bracket.children;
  SpanId end_span = bracket.span;
  // A single invisible group filling the brackets is unwrapped one level and remembered. The end
  // span moves with it, so an early end is reported at the group actually being read.
  if (contents->size() == 1 && contents->front().is_group(Delimiter::kNone)) {
    const TokenTree& invisible = contents->front();
    attr.invisible = shallow_copy(invisible);
    contents = &invisible.children;
    end_span = invisible.span;
  }
  Cursor inner(*contents, end_span);
  GLOSSMARK_TRY(attr.path, attribute_path(inner));
  // A bare path such as `#[inline]` is complete here and keeps the default kind.
  if (inner.at_end()) return attr;
  const TokenTree& next = *inner.peek();
  // Only visible delimiters can form an argument list; an invisible group falls through to the
  // error at the end.
  if (next.is_group() && next.delimiter != Delimiter::kNone) {
    attr.kind = Attribute::Kind::kList;
    attr.list = inner.take();
    if (!inner.at_end()) {
      return Error::at(inner.span(),
                       "unexpected token after attribute arguments");
    }
    return attr;
  }
  if (at_single_eq(inner)) {
    attr.kind = Attribute::Kind::kNameValue;
    attr.eq = inner.take();
    if (inner.at_end()) return expected(inner, "attribute value");
    // The value is kept as raw tokens and not parsed; the check before it guarantees at least one.
    attr.value = inner.take_rest();
    return attr;
  }
  return expected(inner, "`(`, `[`, `{`, `=` or `]`");
}

// Cannot fail: without a visibility it consumes nothing and returns one with no tokens, so callers
// go straight on to the name or type.
Visibility Parser::visibility(Cursor& c) {
  Visibility vis;
  const TokenTree* t = c.peek();
  if (t == nullptr) return vis;
  if (is_invisible_visibility(*t)) {
    vis.tokens.push_back(c.take());
    return vis;
  }
  if (!t->is_ident("pub")) return vis;
  vis.tokens.push_back(c.take());
  const TokenTree* group = c.peek();
  // In `struct S(pub (u8, u8));` the group after `pub` is not a restriction and stays unread for
  // type().
  if (group != nullptr && group->is_group(Delimiter::kParenthesis) &&
      is_visibility_restriction(group->children)) {
    vis.tokens.push_back(c.take());
  }
  return vis;
}

// A name: an identifier that is not reserved (raw identifiers always are
// names), or `$i:ident` in an invisible group, whose identifier is kept.
Result<TokenTree> Parser::name(Cursor& c) {
  const TokenTree* t = c.peek();
  if (t != nullptr && t->is_group(Delimiter::kNone) &&
      t->children.size() == 1 && is_name_ident(t->children.front())) {
    TokenTree ident = t->children.front();
    c.skip();
    return ident;
  }
  if (t == nullptr || !is_name_ident(*t)) return expected(c, "identifier");
  return c.take();
}

// Without `<` the result is empty and nothing is consumed. `<>` and a trailing comma are both
// accepted, because the loop tests for `>` before each parameter.
Result<Generics> Parser::generic_params(Cursor& c) {
  Generics generics;
  if (!peek_punct(c, '<')) return generics;
  generics.lt = c.take();
  while (!peek_punct(c, '>')) {
    // peek_punct() is also false at the end, so this test is what stops the loop on an unclosed
    // list.
    if (c.at_end()) return expected(c, "`>`");
    GLOSSMARK_TRY(GenericParam param, generic_param(c));
    generics.params.push_value(std::move(param));
    if (peek_punct(c, ',')) {
      generics.params.push_punct(c.take());
    } else if (!peek_punct(c, '>')) {
      return expected(c, "`,` or `>`");
    }
  }
  generics.gt = c.take();
  return generics;
}

Result<GenericParam> Parser::generic_param(Cursor& c) {
  GLOSSMARK_TRY(std::vector<Attribute> attrs, outer_attributes(c));
  GenericParam result;
  // Lifetimes are tested first because one may arrive as an invisible group, which the type
  // parameter test further down would also accept.
  if (at_lifetime(c)) {
    GLOSSMARK_TRY(LifetimeParam param, lifetime_param(c, std::move(attrs)));
    result.param = std::move(param);
    return result;
  }
  // `const` is an identifier token too, so it must be caught before the type parameter case, where
  // name() would refuse it as reserved.
  if (peek_ident(c, "const")) {
    GLOSSMARK_TRY(ConstParam param, const_param(c, std::move(attrs)));
    result.param = std::move(param);
    return result;
  }
  const TokenTree* t = c.peek();
  if (t == nullptr || !(t->is_ident() || t->is_group(Delimiter::kNone))) {
    return expected(c, "generic parameter");
  }
  GLOSSMARK_TRY(TypeParam param, type_param(c, std::move(attrs)));
  result.param = std::move(param);
  return result;
}

Result<LifetimeParam> Parser::lifetime_param(Cursor& c,
                                             std::vector<Attribute> attrs) {
  LifetimeParam param;
  param.attrs = std::move(attrs);
  GLOSSMARK_TRY(param.lifetime, lifetime(c));
  if (at_single_colon(c)) {
    param.colon = c.take();
    GLOSSMARK_TRY(param.bounds, lifetime_bounds(c));
  }
  return param;
}

Result<TypeParam> Parser::type_param(Cursor& c, std::vector<Attribute> attrs) {
  TypeParam param;
  param.attrs = std::move(attrs);
  GLOSSMARK_TRY(param.ident, name(c));
  if (at_single_colon(c)) {
    param.colon = c.take();
    GLOSSMARK_TRY(param.bounds, bounds(c, true));
  }
  // The default comes after any bounds, as in `T: Clone = u8`.
  if (at_single_eq(c)) {
    param.eq = c.take();
    GLOSSMARK_TRY_APPEND(param.default_type, type(c, true));
  }
  return param;
}

Result<ConstParam> Parser::const_param(Cursor& c,
                                       std::vector<Attribute> attrs) {
  ConstParam param;
  param.attrs = std::move(attrs);
  param.const_token = c.take();
  GLOSSMARK_TRY(param.ident, name(c));
  // Unlike the bounds of a type parameter, the type of a const parameter is mandatory.
  if (!at_single_colon(c)) return expected(c, "`:`");
  param.colon = c.take();
  GLOSSMARK_TRY_APPEND(param.ty, type(c, true));
  if (at_single_eq(c)) {
    param.eq = c.take();
    GLOSSMARK_TRY(param.default_value, const_default_value(c));
  }
  return param;
}

// A literal, `-literal`, a block, an invisible group (`$e:expr`) or a path.
Result<TokenStream> Parser::const_default_value(Cursor& c) {
  TokenStream value;
  const TokenTree* t = c.peek();
  if (t != nullptr && (t->is_literal() || t->is_group(Delimiter::kBrace) ||
                       t->is_group(Delimiter::kNone))) {
    value.push_back(c.take());
    return value;
  }
  // The minus sign is a token of its own, so `-1` contributes two tokens to the value.
  if (peek_punct(c, '-') && c.peek(1) != nullptr && c.peek(1)->is_literal()) {
    value.push_back(c.take());
    value.push_back(c.take());
    return value;
  }
  if (t == nullptr || !(t->is_ident() || at_path_sep(c))) {
    return expected(c, "literal, block or path");
  }
  if (at_path_sep(c)) {
    value.push_back(c.take());
    value.push_back(c.take());
  }
  // Any identifier may be a segment, reserved ones included, which is how `true` and `false` get
  // through. For `a::B>` it takes `a`, `::` and `B`, then leaves `>` for generic_params().
  while (true) {
    const TokenTree* segment = c.peek();
    if (segment == nullptr || !segment->is_ident()) {
      return expected(c, "identifier");
    }
    value.push_back(c.take());
    if (!at_path_sep(c)) return value;
    value.push_back(c.take());
    value.push_back(c.take());
  }
}

Result<std::optional<WhereClause>> Parser::optional_where_clause(Cursor& c) {
  std::optional<WhereClause> clause;
  if (!peek_ident(c, "where")) return clause;
  GLOSSMARK_TRY(clause, where_clause(c));
  return clause;
}

// Expects the cursor to be at `where`. The list may be empty or end in a comma, as the loop stops
// before a brace group, a `;` or the end.
Result<WhereClause> Parser::where_clause(Cursor& c) {
  WhereClause clause;
  clause.where_token = c.take();
  while (!c.at_end() && !peek_group(c, Delimiter::kBrace) &&
         !peek_punct(c, ';')) {
    GLOSSMARK_TRY(WherePredicate predicate, where_predicate(c));
    clause.predicates.push_value(std::move(predicate));
    // Without a comma the clause is over; whatever follows is left for the caller to accept or
    // reject.
    if (!peek_punct(c, ',')) break;
    clause.predicates.push_punct(c.take());
  }
  return clause;
}

Result<WherePredicate> Parser::where_predicate(Cursor& c) {
  WherePredicate result;
  // Tested before the type case, since a lifetime in an invisible group could otherwise be taken
  // for the start of a type.
  if (at_lifetime(c)) {
    LifetimePredicate predicate;
    GLOSSMARK_TRY(predicate.lifetime, lifetime(c));
    if (!at_single_colon(c)) return expected(c, "`:`");
    predicate.colon = c.take();
    GLOSSMARK_TRY(predicate.bounds, lifetime_bounds(c));
    result.predicate = std::move(predicate);
    return result;
  }
  TypePredicate predicate;
  // Reads the `for<'a>` prefix that introduces lifetimes for this one predicate.
  if (peek_ident(c, "for")) {
    GLOSSMARK_TRY(BoundLifetimes lifetimes, bound_lifetimes(c));
    predicate.lifetimes = std::move(lifetimes);
  }
  GLOSSMARK_TRY(predicate.bounded_ty, type(c, true));
  if (!at_single_colon(c)) return expected(c, "`:`");
  predicate.colon = c.take();
  GLOSSMARK_TRY(predicate.bounds, bounds(c, true));
  result.predicate = std::move(predicate);
  return result;
}

// The where clause sits in different places: after the fields in `struct S<T>(T) where T: A;`, but
// before the body in `struct S<T> where T: A { x: T }`. The parenthesis test therefore has to come
// first.
Result<DataStruct> Parser::data_struct(Cursor& c, Generics& generics) {
  DataStruct data;
  if (peek_group(c, Delimiter::kParenthesis)) {
    GLOSSMARK_TRY(data.fields, unnamed_fields(c));
    GLOSSMARK_TRY(generics.where_clause, optional_where_clause(c));
    if (!peek_punct(c, ';')) {
      // Once a where clause has been read, suggesting another would mislead, so the message
      // depends on it.
      return expected(c, generics.where_clause ? "`;`" : "`where` or `;`");
    }
    data.semi = c.take();
    return data;
  }
  GLOSSMARK_TRY(generics.where_clause, optional_where_clause(c));
  if (peek_group(c, Delimiter::kBrace)) {
    GLOSSMARK_TRY(data.fields, named_fields(c));
    return data;
  }
  // A unit struct keeps its default fields and only records the semicolon.
  if (peek_punct(c, ';')) {
    data.semi = c.take();
    return data;
  }
  return expected(c, generics.where_clause ? "`{` or `;`" : "`{`, `(` or `;`");
}

Result<DataEnum> Parser::data_enum(Cursor& c, Generics& generics) {
  DataEnum data;
  GLOSSMARK_TRY(generics.where_clause, optional_where_clause(c));
  if (!peek_group(c, Delimiter::kBrace)) return expected(c, "`{`");
  const TokenTree& brace = *c.peek();
  c.skip();
  data.brace = shallow_copy(brace);
  // Passing the brace's span as the end makes errors about a premature end inside the body point
  // at the braces.
  Cursor inner(brace.children, brace.span);
  while (!inner.at_end()) {
    GLOSSMARK_TRY(Variant next, variant(inner));
    data.variants.push_value(std::move(next));
    // Leaving here allows a last variant without a comma, while the loop condition allows one with
    // it. An empty body yields no variants.
    if (inner.at_end()) break;
    if (!peek_punct(inner, ',')) return expected(inner, "`,`");
    data.variants.push_punct(inner.take());
  }
  return data;
}

Result<DataUnion> Parser::data_union(Cursor& c, Generics& generics) {
  DataUnion data;
  GLOSSMARK_TRY(generics.where_clause, optional_where_clause(c));
  // named_fields() dereferences the next token unchecked, so the brace must be confirmed first.
  if (!peek_group(c, Delimiter::kBrace)) return expected(c, "`{`");
  GLOSSMARK_TRY(data.fields, named_fields(c));
  return data;
}

// The cursor must be at a brace group. For `{ a: A, b: B }` it stores two fields and one comma; a
// trailing comma would make it two.
Result<Fields> Parser::named_fields(Cursor& c) {
  Fields fields;
  fields.kind = Fields::Kind::kNamed;
  const TokenTree& brace = *c.peek();
  c.skip();
  fields.group = shallow_copy(brace);
  Cursor inner(brace.children, brace.span);
  while (!inner.at_end()) {
    GLOSSMARK_TRY(Field field, named_field(inner));
    fields.fields.push_value(std::move(field));
    if (inner.at_end()) break;
    if (!peek_punct(inner, ',')) return expected(inner, "`,`");
    fields.fields.push_punct(inner.take());
  }
  return fields;
}

// The cursor must be at a parenthesis group. Empty parentheses still give the unnamed kind, which
// keeps `struct S();` distinct from `struct S;`.
Result<Fields> Parser::unnamed_fields(Cursor& c) {
  Fields fields;
  fields.kind = Fields::Kind::kUnnamed;
  const TokenTree& paren = *c.peek();
  c.skip();
  fields.group = shallow_copy(paren);
  Cursor inner(paren.children, paren.span);
  while (!inner.at_end()) {
    GLOSSMARK_TRY(Field field, unnamed_field(inner));
    fields.fields.push_value(std::move(field));
    if (inner.at_end()) break;
    if (!peek_punct(inner, ',')) return expected(inner, "`,`");
    fields.fields.push_punct(inner.take());
  }
  return fields;
}

Result<Field> Parser::named_field(Cursor& c) {
  Field field;
  GLOSSMARK_TRY(field.attrs, outer_attributes(c));
  field.vis = visibility(c);
  GLOSSMARK_TRY(field.ident, name(c));
  // The single-colon test turns away `a::B`, where a path separator follows the name.
  if (!at_single_colon(c)) return expected(c, "`:`");
  field.colon = c.take();
  GLOSSMARK_TRY(field.ty, type(c, true));
  return field;
}

// Leaves ident and colon unset. visibility() runs first because it decides whether parentheses
// after `pub` belong to it or to the type.
Result<Field> Parser::unnamed_field(Cursor& c) {
  Field field;
  GLOSSMARK_TRY(field.attrs, outer_attributes(c));
  field.vis = visibility(c);
  GLOSSMARK_TRY(field.ty, type(c, true));
  return field;
}

// No visibility is read for a variant. One without a group keeps its default fields, and a
// discriminant may follow any shape, as in `A(u8) = 3`.
Result<Variant> Parser::variant(Cursor& c) {
  Variant result;
  GLOSSMARK_TRY(result.attrs, outer_attributes(c));
  GLOSSMARK_TRY(result.ident, name(c));
  if (peek_group(c, Delimiter::kBrace)) {
    GLOSSMARK_TRY(result.fields, named_fields(c));
  } else if (peek_group(c, Delimiter::kParenthesis)) {
    GLOSSMARK_TRY(result.fields, unnamed_fields(c));
  }
  if (at_single_eq(c)) {
    result.eq = c.take();
    GLOSSMARK_TRY(result.discriminant, expression(c));
  }
  return result;
}

// The tokens of an expression up to the next `,` outside any group. Commas
// inside a turbofish (`f::<A, B>()`) belong to the expression.
Result<TokenStream> Parser::expression(Cursor& c) {
  TokenStream tokens;
  // Commas in parentheses, brackets or braces are hidden inside one group token, so only angle
  // brackets need counting.
  int angle_depth = 0;
  while (!c.at_end()) {
    const TokenTree& t = *c.peek();
    if (angle_depth == 0 && t.is_punct(',')) break;
    // `<` opens a level only after `::` or inside an open one, so `a < b` stays at depth 0. In
    // `f::<A, B>()` the depth becomes 1 at `<`, the comma is kept, and `>` brings it back to 0.
    if (t.is_punct('<') && (angle_depth > 0 || ends_with_path_sep(tokens))) {
      ++angle_depth;
    } else if (t.is_punct('>') && angle_depth > 0 &&
               !ends_with_joint(tokens, '-')) {
      --angle_depth;
    }
    tokens.push_back(c.take());
  }
  // Catches both `A = ,` and `A =` at the end of the body.
  if (tokens.empty()) return expected(c, "expression");
  return tokens;
}

}  // namespace parse_detail

namespace {

// The stream inside any number of invisible groups that each hold all of it.
const TokenStream& see_through_invisible(const TokenStream& tokens,
                                         SpanId& span) {
  const TokenStream* inner = &tokens;
  while (inner->size() == 1 && inner->front().is_group(Delimiter::kNone)) {
    span = inner->front().span;
    inner = &inner->front().children;
  }
  return *inner;
}

// The token inside any number of invisible groups that hold only it.
const TokenTree& see_through_invisible(const TokenTree& token) {
  const TokenTree* inner = &token;
  while (inner->is_group(Delimiter::kNone) && inner->children.size() == 1) {
    inner = &inner->children.front();
  }
  return *inner;
}

bool is_plain_string_literal(const TokenTree& token) {
  return token.is_literal() && string_literal_value(token.text).has_value();
}

}  // namespace

Result<DeriveInput> parse_derive_input(const TokenStream& tokens) {
  // At the top level no group encloses the tokens, so a premature end is reported at the call
  // site.
  parse_detail::Cursor cursor(tokens, kCallSite);
  parse_detail::Parser parser;
  return parser.derive_input(cursor);
}

Result<Type> parse_type(const TokenStream& tokens) {
  parse_detail::Cursor cursor(tokens, kCallSite);
  parse_detail::Parser parser;
  GLOSSMARK_TRY(Type ty, parser.type(cursor, true));
  // type() stops where the type ends, so leftovers must be rejected here.
  if (!cursor.at_end()) {
    return Error::at(cursor.span(), "unexpected token after type");
  }
  return ty;
}

// group_span is where the error goes when there are no tokens and no invisible group to point at.
Result<TokenTree> parse_single_string_literal(const TokenStream& tokens,
                                              SpanId group_span) {
  SpanId span = group_span;
  const TokenStream& inner = see_through_invisible(tokens, span);
  if (inner.empty()) return Error::at(span, "expected string literal");
  // The first token is unwrapped separately, since the stream-level unwrapping stops as soon as
  // there is more than one token.
  const TokenTree& first = see_through_invisible(inner.front());
  if (!is_plain_string_literal(first)) {
    return Error::at(first.span, "expected string literal");
  }
  // Checked after the literal test, so `"a" "b"` is reported at the second token but `x "b"` at
  // the first.
  if (inner.size() > 1) {
    return Error::at(inner[1].span, "unexpected token after string literal");
  }
  return first;
}

// Returns nullopt instead of an error for other attribute kinds and for values that are not one
// string literal, leaving the caller to decide. A value like `concat!("a")` is three tokens and
// gives nullopt.
std::optional<TokenTree> name_value_string_literal(const Attribute& attr) {
  if (attr.kind != Attribute::Kind::kNameValue) return std::nullopt;
  // The helper needs a span to write to; its value is not used here.
  SpanId span = kCallSite;
  const TokenStream& value = see_through_invisible(attr.value, span);
  if (value.size() != 1 || !is_plain_string_literal(value.front())) {
    return std::nullopt;
  }
  return value.front();
}

}  // namespace glossmark::syntax
