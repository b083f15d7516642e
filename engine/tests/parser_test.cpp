#include "syntax/parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "syntax/ast.h"
#include "syntax/printer.h"
#include "syntax/token.h"
#include "test_util.h"

namespace glossmark::syntax {
namespace {

using testing::lex_ok;

// Turns every `__none__(...)` into an invisible group around the
// parenthesized tokens, the way macro_rules! fragments arrive.
void make_invisible_groups(TokenStream& tokens) {
  TokenStream out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].is_ident("__none__") && i + 1 < tokens.size() &&
        tokens[i + 1].is_group(Delimiter::kParenthesis)) {
      ++i;
      tokens[i].delimiter = Delimiter::kNone;
    }
    if (tokens[i].is_group()) make_invisible_groups(tokens[i].children);
    out.push_back(std::move(tokens[i]));
  }
  tokens = std::move(out);
}

void number_spans(TokenStream& tokens, SpanId& next) {
  for (TokenTree& token : tokens) {
    token.span = next++;
    number_spans(token.children, next);
  }
}

// Lexes `source` with invisible groups made from `__none__(...)`; spans are
// numbered in pre-order from kFirstInputSpan, as the bridge numbers them.
TokenStream lex_with_invisible(std::string_view source) {
  TokenStream tokens = lex_ok(source);
  make_invisible_groups(tokens);
  SpanId next = kFirstInputSpan;
  number_spans(tokens, next);
  return tokens;
}

// Kind, spacing and delimiter of every token, which to_source blurs.
std::string kinds(const TokenStream& tokens) {
  std::string out;
  for (const TokenTree& t : tokens) {
    switch (t.kind) {
      case TokenKind::kIdent:
        out += t.raw ? "R" : "I";
        break;
      case TokenKind::kLiteral:
        out += "L";
        break;
      case TokenKind::kPunct:
        out += t.spacing == Spacing::kJoint ? "J" : "P";
        break;
      case TokenKind::kGroup:
        out += "([{~"[static_cast<int>(t.delimiter)];
        out += kinds(t.children);
        out += ")]}~"[static_cast<int>(t.delimiter)];
        break;
    }
  }
  return out;
}

TEST(Parser, PrintsEveryDefinitionBackAsItsOwnTokens) {
  const char* const cases[] = {
      // Attributes of every shape, and visibilities.
      R"(#[derive(Display)] #[doc = r" Hello"] #[a::b::c] #[x = 1 + 2]
         #[cfg_attr(all(), p)] #[y[1]] #[z{2}] #[::lead::ing] pub struct S;)",
      "pub(crate) struct S { pub(in crate::a) a: u8, pub(super) b: u8, "
      "pub(self) c: r#type, #[a] r#d: (), }",
      "struct S(pub (u8, u16), pub(crate) u8, (u8,), (u8), [u8], *const u8, "
      "*mut [i32], !, _, ) where u8: Copy;",
      // Generic parameters.
      "struct S<'a, 'b: 'a + 'static +, T: A + ?Sized + 'a + for<'x> F<'x> = "
      "Default, #[p] const N: usize = 3, const M: i8 = -1, const K: u8 = { 1 "
      "+ 2 }, const J: bool = a::B, U: = u8, V:,>(T);",
      "struct S<> {}",
      // Where clauses.
      "struct S<T> where T: Iterator<Item = u8>, for<'a> &'a T: "
      "IntoIterator<Item: Clone + 'a>, 'a: 'b + 'c +, T:, Vec<T>: Clone +, "
      "<T as Tr>::X: (Clone) + ~const D + const E + async Fn(), T: use<'a, "
      "T> + ?for<'b> G<'b> { a: T }",
      "struct S where { a: u8 }",
      "struct S<T>(T) where T: Clone,;",
      "struct S<T> where T: Clone;",
      "struct S<T> where;",
      // Types.
      "struct S { a: ::std::vec::Vec<T>, b: Vec::<T>, c: Fn(A, B) -> C, d: "
      "FnMut(), e: <T as Tr>::X, f: <T>::X, g: <T as ::a::Tr<U>>::X::Y<Z>, "
      "h: &&T, i: &'a &'b mut T, j: [[u8; N]; { 2 * 3 }], k: (u8, (u16,), ()), "
      "aj: HashMap<K, Vec<Vec<V>>>, ai: Fn(u8,) -> (u8) }",
      "struct S { l: for<'a> unsafe extern \"C\" fn(a: &'a A, _: B, ...) -> "
      "R, m: extern fn(#[attr] u8), n: unsafe fn(), o: fn(x: u8, args: ...), "
      "aa: fn() -> !, ab: &dyn for<'a> F<'a> }",
      "struct S { p: dyn A + B + 'a, q: Box<dyn A + Send>, r: Box<A + Send>, "
      "s: impl Iterator<Item = u8> + Clone, t: !, x: Box<(Tr) + Send>, z: "
      "Box<for<'a> Fn(&'a u8) + Send>, y: Box<(for<'a> Fn(&'a u8)) + 'a> }",
      "struct S { u: m!(x y), v: a::m![1, 2], w: n!{ z }, ac: Self, ad: "
      "self::X, ae: super::X, af: crate::X, ag: r#dyn }",
      "struct S { ah: Tr<'a, u8, 3, -1, { N }, true, Item<'b> = u8, Iter: "
      "Clone>, ak: *const *mut &'static [&'a dyn Fn() -> u8] }",
      // Enums and unions.
      "#[a] pub enum E<T: Clone> where T: Copy { #[b] A, B(u8, T), C { x: "
      "u8, y: T }, D = 1 + 2, E = f::<u8, Vec<u16>>(), F(u8) = 3, }",
      "enum E {}",
      "union U { a: u8, b: u16 }",
      "union U<T> where T: Copy { a: T }",
      // Invisible groups from macro_rules! fragments.
      "#[__none__(doc = \"x\")] __none__(pub(crate)) struct S<T: "
      "__none__(Clone) + __none__('a) + __none__(?Sized), const N: usize = "
      "__none__(3)> where T: __none__(Copy), __none__(Vec<T>): Clone { #[doc "
      "= __none__(\"y\")] a: __none__(Vec<u8>), b: Vec<__none__(u8)>, c: "
      "Vec<__none__(3)>, d: [u8; __none__(N + 1)], e: Tr<__none__(N + 1)>, f: "
      "Tr<__none__(N)> }",
      "__none__() struct S(__none__(u8), __none__(pub(crate)) u8, __none__() "
      "u8);",
      "enum E { A = __none__(1 + 2), B = __none__(X), }",
      "struct S<__none__('a): __none__('b), T: __none__('a)>(&__none__('a) "
      "T, Cow<__none__('a), str>) where __none__('a): 'static;",
  };
  for (const char* source : cases) {
    SCOPED_TRACE(source);
    TokenStream input = lex_with_invisible(source);
    auto parsed = parse_derive_input(input);
    ASSERT_TRUE(parsed.ok())
        << parsed.error().message << " at " << parsed.error().start;
    TokenStream printed = to_tokens(parsed.value());
    EXPECT_EQ(to_source(printed), to_source(input));
    EXPECT_EQ(spans_of(printed), spans_of(input));
    EXPECT_EQ(kinds(printed), kinds(input));
  }
}

// A compact picture of how a type was understood.
std::string shape(const Type& type);
std::string shape(const TypeParamBound& bound);

std::string shape_list(const std::vector<std::string>& items,
                       const char* separator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += separator;
    out += items[i];
  }
  return out;
}

std::string shape(const GenericArgument& arg) {
  switch (arg.kind) {
    case GenericArgument::Kind::kLifetime:
      return "'" + arg.lifetime.ident.text;
    case GenericArgument::Kind::kType:
      return shape(arg.ty.at(0));
    case GenericArgument::Kind::kConst:
      return "const " + to_source(arg.const_expr);
    case GenericArgument::Kind::kAssocType:
      return arg.ident.text + (arg.assoc_args ? "<..>" : "") + "=" +
             shape(arg.ty.at(0));
    case GenericArgument::Kind::kConstraint: {
      std::vector<std::string> bounds;
      for (const auto& pair : arg.bounds.pairs) {
        bounds.push_back(shape(pair.value));
      }
      return arg.ident.text + ":" + shape_list(bounds, "+");
    }
  }
  return "?";
}

std::string shape(const PathArguments& args) {
  std::vector<std::string> items;
  switch (args.kind) {
    case PathArguments::Kind::kNone:
      return "";
    case PathArguments::Kind::kAngleBracketed:
      for (const auto& pair : args.args.pairs) {
        items.push_back(shape(pair.value));
      }
      return std::string(args.turbofish.empty() ? "" : "::") + "<" +
             shape_list(items, ",") + ">";
    case PathArguments::Kind::kParenthesized:
      for (const auto& pair : args.inputs.pairs) {
        items.push_back(shape(pair.value));
      }
      return "(" + shape_list(items, ",") + ")" +
             (args.output.empty() ? "" : "->" + shape(args.output[0]));
  }
  return "?";
}

std::string shape(const Path& path, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) {
    const PathSegment& segment = path.segments[i];
    if (!segment.colons_before.empty()) out += "::";
    out += segment.ident.text + shape(segment.arguments);
  }
  return out;
}

std::string shape(const TypeParamBound& bound) {
  switch (bound.kind) {
    case TypeParamBound::Kind::kLifetime:
      return "'" + bound.lifetime.ident.text;
    case TypeParamBound::Kind::kOther:
      return "other";
    case TypeParamBound::Kind::kTrait:
      break;
  }
  const TraitBound& trait = bound.trait;
  std::string modifier = to_source(trait.modifier);
  std::string inner = (modifier.empty() ? "" : modifier + " ") +
                      (trait.lifetimes ? "for " : "") +
                      shape(trait.path, 0, trait.path.segments.size());
  return trait.paren ? "(" + inner + ")" : inner;
}

std::string shape_elems(const Type& type) {
  std::vector<std::string> items;
  for (const Type& elem : type.elems) items.push_back(shape(elem));
  return shape_list(items, ",");
}

std::string shape_bounds(const Type& type) {
  std::vector<std::string> items;
  for (const TypeParamBound& bound : type.bounds) items.push_back(shape(bound));
  return shape_list(items, "+");
}

std::string shape(const Type& type) {
  switch (type.kind) {
    case Type::Kind::kPath:
      if (type.qself) {
        const QSelf& q = *type.qself;
        return "<" + shape(q.ty.at(0)) +
               (q.as_token ? " as " + shape(type.path, 0, q.position) : "") +
               ">" + shape(type.path, q.position, type.path.segments.size());
      }
      return shape(type.path, 0, type.path.segments.size());
    case Type::Kind::kReference:
      return "&" +
             (type.lifetime ? "'" + type.lifetime->ident.text + " " : "") +
             (type.mutability ? "mut " : "") + shape_elems(type);
    case Type::Kind::kPtr:
      return "*" + type.mutability->text + " " + shape_elems(type);
    case Type::Kind::kSlice:
      return "[" + shape_elems(type) + "]";
    case Type::Kind::kArray:
      return "[" + shape_elems(type) + "; " + to_source(type.len) + "]";
    case Type::Kind::kTuple:
      return "tuple(" + shape_elems(type) + ")";
    case Type::Kind::kParen:
      return "paren(" + shape_elems(type) + ")";
    case Type::Kind::kBareFn: {
      std::vector<std::string> args;
      for (const auto& pair : type.fn_inputs.pairs) {
        const BareFnArg& arg = pair.value;
        args.push_back(arg.ty.empty() ? "..." : shape(arg.ty[0]));
      }
      return std::string(type.bare_fn_lifetimes ? "for " : "") + "fn(" +
             shape_list(args, ",") + ")" +
             (type.fn_output.empty() ? "" : "->" + shape(type.fn_output[0]));
    }
    case Type::Kind::kTraitObject:
      return (type.prefix.empty() ? "bare(" : "dyn(") + shape_bounds(type) +
             ")";
    case Type::Kind::kImplTrait:
      return "impl(" + shape_bounds(type) + ")";
    case Type::Kind::kNever:
      return "!";
    case Type::Kind::kInfer:
      return "_";
    case Type::Kind::kMacro:
      return "macro " + shape(type.path, 0, type.path.segments.size());
    case Type::Kind::kGroup:
      return "group(" + shape_elems(type) + ")";
  }
  return "?";
}

TEST(Parser, UnderstandsEveryFormOfType) {
  struct Case {
    const char* source;
    const char* shape;
  };
  const Case cases[] = {
      {"::a::B<C>", "::a::B<C>"},
      {"Vec::<T>::new", "Vec::<T>::new"},
      {"HashMap<K, Vec<Vec<V>>>", "HashMap<K,Vec<Vec<V>>>"},
      {"Tr<'a, u8, 3, -1, { N }, true, Item<'b> = u8, Iter: Clone + 'a>",
       "Tr<'a,u8,const 3,const - 1,const { N },const true,Item<..>=u8,"
       "Iter:Clone+'a>"},
      {"Fn(A, B) -> C", "Fn(A,B)->C"},
      {"Fn() -> &'a u8", "Fn()->&'a u8"},
      {"<T as Tr>::X", "<T as Tr>::X"},
      {"<T>::X::Y", "<T>::X::Y"},
      {"<Vec<T> as ::a::Tr<U>>::X", "<Vec<T> as ::a::Tr<U>>::X"},
      {"&&T", "&&T"},
      {"&'a mut [u8]", "&'a mut [u8]"},
      {"*const *mut T", "*const *mut T"},
      {"[[u8; N]; 2 * 3]", "[[u8; N]; 2 * 3]"},
      {"()", "tuple()"},
      {"(u8,)", "tuple(u8)"},
      {"(u8, (u16))", "tuple(u8,paren(u16))"},
      {"for<'a> unsafe extern \"C\" fn(a: &'a A, _: B, ...) -> R",
       "for fn(&'a A,B,...)->R"},
      {"fn(x: u8, args: ...)", "fn(u8,...)"},
      {"dyn A + B<u8> + 'a", "dyn(A+B<u8>+'a)"},
      {"&dyn A", "&dyn(A)"},
      {"Box<A + Send>", "Box<bare(A+Send)>"},
      {"Box<(Tr) + Send>", "Box<bare((Tr)+Send)>"},
      {"Box<for<'a> Fn(&'a u8) + Send>", "Box<bare(for Fn(&'a u8)+Send)>"},
      {"impl ?Sized + ~const Tr + for<'a> F<'a> + use<'a>",
       "impl(? Sized+~ const Tr+for F<'a>+other)"},
      {"!", "!"},
      {"_", "_"},
      {"a::m![1, 2]", "macro a::m"},
      {"Self", "Self"},
      {"r#dyn", "dyn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    auto parsed = parse_type(lex_ok(c.source));
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_EQ(shape(parsed.value()), c.shape);
  }
}

TEST(Parser, SeesThroughInvisibleGroupsInTypesAndArguments) {
  struct Case {
    const char* source;
    const char* shape;
  };
  const Case cases[] = {
      {"__none__(Vec<u8>)", "group(Vec<u8>)"},
      {"Vec<__none__(u8)>", "Vec<group(u8)>"},
      {"Tr<__none__(3), __none__(-1), __none__({ N })>",
       "Tr<const 3,const - 1,const { N }>"},
      // An expression that does not read as a type stays verbatim.
      {"Tr<__none__(N + 1)>", "Tr<const N + 1>"},
      {"dyn __none__(Tr<u8>) + __none__('a)", "dyn((Tr<u8>)+'a)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    auto parsed = parse_type(lex_with_invisible(c.source));
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_EQ(shape(parsed.value()), c.shape);
  }
}

TEST(Parser, ReadsTheDefinitionsParts) {
  DeriveInput input = testing::parse_ok(
      "#[a] pub struct S<'a, T: Clone, const N: usize> where T: Copy "
      "{ pub x: &'a T, y: [u8; N] }");
  EXPECT_EQ(input.attrs.size(), 1u);
  EXPECT_EQ(to_source(input.vis.tokens), "pub");
  EXPECT_EQ(input.ident.text, "S");
  EXPECT_EQ(input.ident.span, 7u);
  ASSERT_EQ(input.generics.params.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<LifetimeParam>(
      input.generics.params.pairs[0].value.param));
  const auto& t =
      std::get<TypeParam>(input.generics.params.pairs[1].value.param);
  EXPECT_EQ(t.ident.text, "T");
  EXPECT_EQ(t.bounds.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<ConstParam>(
      input.generics.params.pairs[2].value.param));
  ASSERT_TRUE(input.generics.where_clause);
  EXPECT_EQ(input.generics.where_clause->predicates.size(), 1u);
  const auto& data = std::get<DataStruct>(input.data);
  EXPECT_EQ(data.fields.kind, Fields::Kind::kNamed);
  ASSERT_EQ(data.fields.fields.size(), 2u);
  EXPECT_EQ(data.fields.fields.pairs[0].value.ident->text, "x");
  EXPECT_EQ(data.fields.fields.pairs[0].value.ty.kind, Type::Kind::kReference);
  EXPECT_EQ(data.fields.fields.pairs[1].value.ty.kind, Type::Kind::kArray);
  EXPECT_FALSE(data.semi);

  DeriveInput e = testing::parse_ok("enum E { A, B(u8), C { x: u8 } = 3 }");
  const auto& variants = std::get<DataEnum>(e.data).variants;
  ASSERT_EQ(variants.size(), 3u);
  EXPECT_EQ(variants.pairs[0].value.fields.kind, Fields::Kind::kUnit);
  EXPECT_EQ(variants.pairs[1].value.fields.kind, Fields::Kind::kUnnamed);
  EXPECT_EQ(variants.pairs[2].value.fields.kind, Fields::Kind::kNamed);
  EXPECT_EQ(to_source(variants.pairs[2].value.discriminant), "3");
}

TEST(Parser, TakesNamesFromInvisibleGroups) {
  auto parsed = parse_derive_input(
      lex_with_invisible("struct __none__(S)<__none__(T)> { __none__(x): T }"));
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  const DeriveInput& input = parsed.value();
  EXPECT_EQ(input.ident.text, "S");
  EXPECT_EQ(input.ident.span, 4u);
  const auto& t =
      std::get<TypeParam>(input.generics.params.pairs[0].value.param);
  EXPECT_EQ(t.ident.text, "T");
  const auto& fields = std::get<DataStruct>(input.data).fields;
  EXPECT_EQ(fields.fields.pairs[0].value.ident->text, "x");
}

TEST(Parser, ReportsMalformedDefinitionsAtTheOffendingToken) {
  struct Case {
    const char* source;
    const char* message;
    SpanId span;
  };
  const Case cases[] = {
      {"", "unexpected end of input, expected `struct`, `enum` or `union`",
       kCallSite},
      {"fn f() {}", "expected `struct`, `enum` or `union`", 2},
      {"struct", "unexpected end of input, expected identifier", kCallSite},
      {"struct 3 {}", "expected identifier", 3},
      {"struct fn {}", "expected identifier", 3},
      {"struct S {} x", "unexpected token after the definition", 5},
      {"struct S { a: T, } ;", "unexpected token after the definition", 9},
      {"struct S { a u8 }", "expected `:`", 6},
      {"struct S { a: }", "unexpected end of input, expected type", 4},
      {"struct S { a: u8 b: u8 }", "expected `,`", 8},
      {"struct S<T U> {}", "expected `,` or `>`", 6},
      {"struct S<T {}", "expected `,` or `>`", 6},
      {"struct S<3> {}", "expected generic parameter", 5},
      {"struct S<'a: 3> {}", "expected `,` or `>`", 8},
      {"struct S<const N> {}", "expected `:`", 7},
      {"struct S<const N: usize = +> {}", "expected literal, block or path",
       10},
      {"struct S<T: Tr<Item = >> {}", "expected type", 11},
      {"struct S(u8)", "unexpected end of input, expected `where` or `;`",
       kCallSite},
      {"struct S(u8) where T: Clone {}", "expected `;`", 10},
      {"struct S where T {}", "expected `:`", 6},
      {"struct S(pub(crate));", "unexpected end of input, expected type", 4},
      {"struct S { a: Vec<u8 }", "unexpected end of input, expected `,` or `>`",
       4},
      {"struct S { a: &'a }", "unexpected end of input, expected type", 4},
      {"struct S { a: *u8 }", "expected `const` or `mut`", 8},
      {"struct S { a: [u8; ] }",
       "unexpected end of input, expected array length", 7},
      {"struct S { a: (u8 u16) }", "expected `,` or `)`", 9},
      {"struct S { a: <T as Tr>X }", "expected `::`", 12},
      {"struct S { a: <T> }", "unexpected end of input, expected `::`", 4},
      {"struct S { a: mut T }", "expected type", 7},
      {"struct S { a: dyn }", "unexpected end of input, expected trait bound",
       4},
      {"struct S { a: for<'a> [u8] }", "expected `fn` or trait bound", 12},
      {"struct S { a: fn }", "unexpected end of input, expected `(`", 4},
      {"struct S { a: m! }",
       "unexpected end of input, expected `(`, `[` or `{`", 4},
      {"struct S { a: Fn(u8) -> }", "unexpected end of input, expected type",
       4},
      {"struct S { a: &dyn A + B }", "expected `,`", 10},
      {"enum E { A B }", "expected `,`", 6},
      {"enum E { A = }", "unexpected end of input, expected expression", 4},
      {"enum E;", "expected `{`", 4},
      {"union U(u8);", "expected `{`", 4},
      {"# struct S;", "expected `[`", 3},
      {"#[] struct S;", "unexpected end of input, expected identifier", 3},
      {"#[a = ] struct S;", "unexpected end of input, expected attribute value",
       3},
      {"#[a(b) c] struct S;", "unexpected token after attribute arguments", 7},
      {"#[a b] struct S;", "expected `(`, `[`, `{`, `=` or `]`", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    auto parsed = parse_derive_input(lex_ok(c.source));
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().message, c.message);
    EXPECT_EQ(parsed.error().start, c.span);
    EXPECT_EQ(parsed.error().end, c.span);
  }
}

std::string repeat(std::string_view text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

TEST(Parser, RefusesNestingTooDeepWithoutRunningOutOfStack) {
  constexpr int kDeep = 100000;
  struct Case {
    std::string source;
    SpanId span;  // the type or bound that nests one level too deep
  };
  // Each `Vec<` is two tokens and one level; each `dyn A<` three tokens and
  // two levels (the type and its bound). Parentheses cannot come deeper than
  // the lexer allows, so they come as deep as that.
  const Case cases[] = {
      {"struct S(" + repeat("Vec<", kDeep) + "u8" + repeat(">", kDeep) + ");",
       5 + 2 * kMaxNestingDepth},
      {"struct S(" + repeat("&", kDeep) + "u8);", 5 + kMaxNestingDepth},
      {"struct S(" + repeat("(", 250) + "u8" + repeat(")", 250) + ");",
       5 + kMaxNestingDepth},
      {"struct S(" + repeat("dyn A<", kDeep) + "u8" + repeat(">", kDeep) + ");",
       5 + 3 * (kMaxNestingDepth / 2)},
      {"struct S<T: " + repeat("A<", kDeep) + "u8" + repeat(">", kDeep) + ">;",
       7 + 2 * kMaxNestingDepth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.substr(0, 40));
    auto parsed = parse_derive_input(lex_ok(c.source));
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().message, "nesting too deep");
    EXPECT_EQ(parsed.error().start, c.span);
  }
  auto as_type =
      parse_type(lex_ok(repeat("Vec<", kDeep) + "u8" + repeat(">", kDeep)));
  ASSERT_FALSE(as_type.ok());
  EXPECT_EQ(as_type.error().message, "nesting too deep");

  auto shallow =
      parse_type(lex_ok(repeat("&Vec<", 60) + "u8" + repeat(">", 60)));
  EXPECT_TRUE(shallow.ok());
}

TEST(Parser, ReadsExactlyOneStringLiteral) {
  constexpr SpanId kGroupSpan = 99;
  struct Case {
    const char* contents;
    const char* literal;  // or the error message
    SpanId span;
  };
  const Case cases[] = {
      {R"("a {b}")", R"("a {b}")", 2},
      {R"(r#"a "q""#)", R"(r#"a "q""#)", 2},
      {R"(__none__("a"))", R"("a")", 3},
      {R"(__none__(__none__(r"a")))", R"(r"a")", 4},
      {"", "expected string literal", kGroupSpan},
      {"__none__()", "expected string literal", 2},
      {"42", "expected string literal", 2},
      {R"(b"a")", "expected string literal", 2},
      {R"(c"a")", "expected string literal", 2},
      {R"("a"x)", "expected string literal", 2},
      {"a", "expected string literal", 2},
      {R"(__none__(1))", "expected string literal", 3},
      {R"("a", "b")", "unexpected token after string literal", 3},
      {R"("a" "b")", "unexpected token after string literal", 3},
      {R"(__none__("a") x)", "unexpected token after string literal", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contents);
    auto parsed =
        parse_single_string_literal(lex_with_invisible(c.contents), kGroupSpan);
    if (parsed.ok()) {
      EXPECT_EQ(parsed.value().text, c.literal);
      EXPECT_EQ(parsed.value().span, c.span);
    } else {
      EXPECT_EQ(parsed.error().message, c.literal);
      EXPECT_EQ(parsed.error().start, c.span);
    }
  }
}

TEST(Parser, FindsTheStringValueOfNameValueAttributes) {
  auto parsed = parse_derive_input(lex_with_invisible(
      R"(#[doc = "a"] #[doc = r"b"] #[doc = __none__("c")] #[doc = 1]
         #[doc("d")] #[doc] #[doc = "e" "f"] #[doc = concat!("g")]
         #[doc = b"h"] struct S;)"));
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  const std::vector<Attribute>& attrs = parsed.value().attrs;
  const char* const expected[] = {R"("a")", R"(r"b")", R"("c")", "", "",
                                  "",       "",        "",       ""};
  ASSERT_EQ(attrs.size(), std::size(expected));
  for (std::size_t i = 0; i < attrs.size(); ++i) {
    SCOPED_TRACE(to_source(to_tokens(attrs[i])));
    std::optional<TokenTree> literal = name_value_string_literal(attrs[i]);
    EXPECT_EQ(literal ? literal->text : "", expected[i]);
  }
}

TEST(Parser, MatchesAttributesByTheirBareName) {
  auto parsed = parse_derive_input(lex_with_invisible(
      R"(#[doc = "x"] #[doc(hidden)] #[r#doc] #[__none__(doc)] #[a::doc]
         #[::doc] #[document] struct S;)"));
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  const bool expected[] = {true, true, true, true, false, false, false};
  const std::vector<Attribute>& attrs = parsed.value().attrs;
  ASSERT_EQ(attrs.size(), std::size(expected));
  for (std::size_t i = 0; i < attrs.size(); ++i) {
    SCOPED_TRACE(to_source(to_tokens(attrs[i])));
    EXPECT_EQ(attrs[i].matches("doc"), expected[i]);
  }
}

// Identifiers compare by text, so a raw identifier names what its plain
// form names; a `$t:ty` fragment holding a bare identifier is one too.
TEST(Parser, FindsBareIdentifierTypes) {
  struct Case {
    const char* source;
    const char* ident;  // empty: not a bare identifier
  };
  const Case cases[] = {
      {"T", "T"},           {"r#T", "T"},    {"__none__(T)", "T"}, {"::T", ""},
      {"T<U>", ""},         {"T::Item", ""}, {"Vec<T>", ""},       {"&T", ""},
      {"<T as Tr>::X", ""}, {"(T)", ""},     {"Fn()", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    auto parsed = parse_type(lex_with_invisible(c.source));
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    const TokenTree* ident = parsed.value().bare_ident();
    EXPECT_EQ(ident ? ident->text : "", c.ident);
  }
  Type made = Type::from_ident(TokenTree::ident("U", 7));
  ASSERT_NE(made.bare_ident(), nullptr);
  EXPECT_EQ(made.bare_ident()->span, 7u);
  EXPECT_EQ(to_source(to_tokens(made)), "U");
}

}  // namespace
}  // namespace glossmark::syntax
