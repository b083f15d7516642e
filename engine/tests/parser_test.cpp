/*
 * Parses small Rust definitions, written as text and lexed into a token buffer, and checks what
 * the parser recorded about them. Most tests go through helpers that turn a parse result back into
 * a short string, so that a table of cases can hold the source beside the expected text. The
 * results hold indices into the token buffer and slices into arrays owned by the parsed value, so
 * a helper needs the parse result as well as the index or slice it prints. A value may be read
 * only once the parse is known to be ok, which is why string helpers that take a whole result
 * return a failure text first. Later tests cover invisible groups, very deep nesting, error
 * messages with their spans, and the list of reserved words.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "expand.h"
#include "syntax/parse.h"
#include "syntax/tokens.h"
#include "test_util.h"

namespace glossmark::syntax {
namespace {

using testing::Parsed;
using testing::source_of;
using testing::str;

// The text of a record, `r#` included for raw identifiers.
std::string word(const Parsed& p, uint32_t index) {
  // Absent tokens print as `-`, so a field that may be missing can go straight into an expected
  // string without a check at the caller.
  if (index == kNoToken) return "-";
  // The buffer keeps rawness apart from the text, so the prefix has to be put back here. Without
  // it `r#type` and `type` would print alike and a lost raw flag would go unnoticed.
  return (p.buffer().is_raw(index) ? "r#" : "") + p.text_of(index);
}

// The printer sets its own spacing, so expected strings follow that and not the source: `Vec<u8>`
// comes back as `Vec < u8 >`, while marks that were joined stay joined, as in `>>` or `::<`.
std::string range_text(const Parsed& p, Range range) {
  return source_of(p.buffer(), range);
}

// Named fields print their names and unnamed ones just their count, so `(u8, T)` gives
// `unnamed(2)`. Types are not printed: a comma wrongly taken as a separator inside a type shows up
// as an extra field or a wrong count.
std::string fields_text(const Parsed& p, const Fields& fields) {
  switch (fields.kind) {
    case Fields::Kind::kUnit:
      return "unit";
    case Fields::Kind::kUnnamed:
      return "unnamed(" + std::to_string(fields.types.size()) + ")";
    case Fields::Kind::kNamed:
      break;
  }
  std::string out = "named(";
  // The slice holds absolute positions in the one `field_names` array of the whole definition. For
  // an enum the second variant's names therefore do not start at 0, and the first-element test
  // compares with `begin`.
  for (uint32_t i = fields.named.begin; i < fields.named.end; ++i) {
    if (i > fields.named.begin) out += ' ';
    out += word(p, p.value().field_names[i]);
  }
  // Names and types are two slices that must run in parallel, one type per name. A mismatch adds a
  // text that no expected string contains, so the comparison fails even when the names themselves
  // are right.
  if (fields.types.size() != fields.named.size()) out += " <count differs>";
  return out + ")";
}

// `+A` for a trait bound, `-'a` for any other, one space apart.
std::string bounds_text(const Parsed& p, Slice bounds) {
  // Bounds with an empty slice give an empty string, which callers avoid printing by testing the
  // slice first.
  std::string out;
  for (uint32_t b = bounds.begin; b < bounds.end; ++b) {
    if (!out.empty()) out += ' ';
    const Bound& bound = p.value().bounds[b];
    // The sign shows `is_trait` and nothing else. `?Sized` and `~const Tr` count as trait bounds
    // and get `+`, while lifetimes and `use<...>` get `-`; so `T: ?Sized + 'a` prints as `+? Sized
    // -'a`.
    out += (bound.is_trait ? "+" : "-") + range_text(p, bound.tokens);
  }
  return out;
}

// The definition in brief: its name, its parameters' identifiers and its
// fields or variants.
std::string summary(const Parsed& p) {
  // Returning a text here makes a failed parse an ordinary mismatch in the caller's comparison and
  // keeps the code below from reading a value that is not there.
  if (!p.ok()) return "<parse failed>";
  const DeriveInput& input = p.value();
  std::string out = word(p, input.ident);
  // The test is on the `<` token and not on the number of parameters, so `struct S<>` prints `S<>`
  // while `struct S` prints plain `S`.
  if (input.generics.lt != kNoToken) {
    out += '<';
    for (uint32_t i = input.generics.params.begin;
         i < input.generics.params.end; ++i) {
      if (i > input.generics.params.begin) out += ' ';
      // Lifetimes print without their quote because `ident` is the identifier alone: `<'a, T>`
      // gives `<a T>`. The name range printed by `params_text` does include the quote.
      out += word(p, input.param_list[i].ident);
    }
    out += '>';
  }
  switch (input.data) {
    // A union differs from a struct just by this extra word, and then shares the printing of its
    // fields through the fall-through.
    case DeriveInput::Data::kUnion:
      out += " union";
      [[fallthrough]];
    case DeriveInput::Data::kStruct:
      return out + " " + fields_text(p, input.fields);
    case DeriveInput::Data::kEnum:
      break;
  }
  out += " {";
  for (uint32_t v = input.variants.begin; v < input.variants.end; ++v) {
    // Variants carry a `Fields` of their own, of the same type as a struct's, so `fields_text`
    // serves for both. Discriminants are left out here; the test of variant ranges compares those.
    const Variant& variant = input.variant_list[v];
    out += (v > input.variants.begin ? ", " : "") + word(p, variant.ident) +
           " " + fields_text(p, variant.fields);
  }
  return out + "}";
}

// Checks breadth: each case packs many forms of the grammar into one definition. The summary is
// coarse, but a form that is misread usually shifts the split at commas, which changes a name or a
// count.
TEST(Parser, ReadsEveryFormOfDefinition) {
  struct Case {
    const char* source;
    const char* summary;
  };
  // In `struct S(pub (u8, u16), pub(crate) u8, ...)` the first parentheses are a tuple type and
  // the second belong to the visibility. Counting from there, `(u8,)`, `(u8)`, `[u8]`, `*const
  // u8`, `*mut [i32]`, `!` and `_` bring the total to 9, and the trailing comma adds no tenth
  // field. In the next case `pub(x) u8` still counts as one field.
  const Case cases[] = {
      // Attributes of every shape, and visibilities.
      {R"(#[derive(Display)] #[doc = r" Hello"] #[a::b::c] #[x = 1 + 2]
         #[cfg_attr(all(), p)] #[y[1]] #[z{2}] #[::lead::ing] pub struct S;)",
       "S unit"},
      {"pub(crate) struct S { pub(in crate::a) a: u8, pub(super) b: u8, "
       "pub(self) c: r#type, #[a] r#d: (), }",
       "S named(a b c r#d)"},
      {"struct S(pub (u8, u16), pub(crate) u8, (u8,), (u8), [u8], *const u8, "
       "*mut [i32], !, _, ) where u8: Copy;",
       "S unnamed(9)"},
      {"struct S(pub(crate) (crate::X), pub(in a) u8, pub(x) u8);",
       "S unnamed(3)"},
      // Generic parameters.
      {"struct S<'a, 'b: 'a + 'static +, T: A + ?Sized + 'a + for<'x> F<'x> = "
       "Default, #[p] const N: usize = 3, const M: i8 = -1, const K: u8 = { 1 "
       "+ 2 }, const J: bool = a::B, U: = u8, V:,>(T);",
       "S<a b T N M K J U V> unnamed(1)"},
      {"struct S<> {}", "S<> named()"},
      // Where clauses.
      {"struct S<T> where T: Iterator<Item = u8>, for<'a> &'a T: "
       "IntoIterator<Item: Clone + 'a>, 'a: 'b + 'c +, T:, Vec<T>: Clone +, "
       "<T as Tr>::X: (Clone) + ~const D + const E + async Fn(), T: use<'a, "
       "T> + ?for<'b> G<'b> { a: T }",
       "S<T> named(a)"},
      {"struct S where { a: u8 }", "S named(a)"},
      {"struct S<T>(T) where T: Clone,;", "S<T> unnamed(1)"},
      {"struct S<T> where T: Clone;", "S<T> unit"},
      {"struct S<T> where;", "S<T> unit"},
      // Types are runs of tokens: whatever they hold, they end at the
      // field's comma.
      {"struct S { a: ::std::vec::Vec<T>, b: Vec::<T>, c: Fn(A, B) -> C, d: "
       "FnMut(), e: <T as Tr>::X, f: <T>::X, g: <T as ::a::Tr<U>>::X::Y<Z>, "
       "h: &&T, i: &'a &'b mut T, j: [[u8; N]; { 2 * 3 }], k: (u8, (u16,), "
       "()), aj: HashMap<K, Vec<Vec<V>>>, ai: Fn(u8,) -> (u8) }",
       "S named(a b c d e f g h i j k aj ai)"},
      {"struct S { l: for<'a> unsafe extern \"C\" fn(a: &'a A, _: B, ...) -> "
       "R, m: extern fn(#[attr] u8), n: unsafe fn(), o: fn(x: u8, args: ...), "
       "aa: fn() -> !, ab: &dyn for<'a> F<'a> }",
       "S named(l m n o aa ab)"},
      {"struct S { p: dyn A + B + 'a, q: Box<dyn A + Send>, r: Box<A + Send>, "
       "s: impl Iterator<Item = u8> + Clone, t: !, x: Box<(Tr) + Send>, z: "
       "Box<for<'a> Fn(&'a u8) + Send>, y: Box<(for<'a> Fn(&'a u8)) + 'a> }",
       "S named(p q r s t x z y)"},
      {"struct S { u: m!(x y), v: a::m![1, 2], w: n!{ z }, ac: Self, ad: "
       "self::X, ae: super::X, af: crate::X, ag: r#dyn }",
       "S named(u v w ac ad ae af ag)"},
      {"struct S { ah: Tr<'a, u8, 3, -1, { N }, true, Item<'b> = u8, Iter: "
       "Clone>, ak: *const *mut &'static [&'a dyn Fn() -> u8], "
       "al: [u8; 1 << 2], am: [u8; N >> 1], an: Tr<{ N > 1 }> }",
       "S named(ah ak al am an)"},
      // Default values of fields.
      {"struct S { a: u8 = 1, b: Vec<u8> = Vec::new(), c: [u8; 2] = [1, 2], "
       "d: (u8, u8) = (1, 2), e: bool = 1 < 2, f: u8 = <u8 as Tr>::C, g: "
       "u8 }",
       "S named(a b c d e f g)"},
      // The default of `a` starts after its type's `>`, so its `<` compares.
      {"struct S { a: W<bool>=1 < 2, b: u8 }", "S named(a b)"},
      {"struct S { a: isize = -<P<u8, u16> as Tr>::C, b: isize = 1*<P<u8, "
       "u16>>::K, c: u8 }",
       "S named(a b c)"},
      {"struct S(u8 = 1, pub Vec<u8> = vec![1, 2], u8);", "S unnamed(3)"},
      // A cast's type keeps its generic arguments' commas; after it a `<`
      // compares.
      {"struct S { a: u8 = 0 as Id<u8, u16>, b: &'static dyn Tr<u8, u16> = &X "
       "as &'static dyn Tr<u8, u16>, c: *const Id<u8, u16> = &X as *const "
       "Id<u8, u16>, d: bool = 0 as Id<u8, u16> < 1, e: u8 }",
       "S named(a b c d e)"},
      // Enums and unions.
      {"#[a] pub enum E<T: Clone> where T: Copy { #[b] A, B(u8, T), C { x: "
       "u8, y: T }, D = 1 + 2, E = f::<u8, Vec<u16>>(), F(u8) = 3, }",
       "E<T> {A unit, B unnamed(2), C named(x y), D unit, E unit, F "
       "unnamed(1)}"},
      {"enum E { A = <Pair<u8, u16> as Tr>::C, B = <T>::C, C = a::<b, c>(), "
       "D = 1 << 2, E = 1 < 2, F = (1, 2).0, G = if a < b { 1 } else { 2 }, "
       "H = [1, 2][0], I = x as u8, J = 1 - -1 }",
       "E {A unit, B unit, C unit, D unit, E unit, F unit, G unit, H unit, I "
       "unit, J unit}"},
      {"enum E { pub A, pub(crate) B(u8) }", "E {A unit, B unnamed(1)}"},
      {"enum E {}", "E {}"},
      {"union U { a: u8, b: u16 }", "U union named(a b)"},
      {"union U<T> where T: Copy { a: T }", "U<T> union named(a)"},
      // Words reserved only in later editions still name things.
      {"struct async<dyn> { try: dyn, await: u8 }",
       "async<dyn> named(try await)"},
      {"struct r#type<r#fn> { r#struct: r#fn }",
       "r#type<r#fn> named(r#struct)"},
  };
  for (const Case& c : cases) {
    // The trace adds the source to any failure reported within this round of the loop, which is
    // how a failing row of the table is found.
    SCOPED_TRACE(c.source);
    Parsed parsed = testing::parse_ok(c.source);
    EXPECT_EQ(summary(parsed), c.summary);
    // The definition's range has to cover the entire buffer, from the first attribute or
    // visibility token through to the closing brace or the final `;`. A summary alone would not
    // show a range that starts at `struct`.
    EXPECT_EQ(parsed.value().tokens.begin, 0u);
    EXPECT_EQ(parsed.value().tokens.end, parsed.buffer().size);
  }
}

// Each parameter: kind, impl form, `|` and the default when there is one,
// the name range, and the bounds of a type parameter.
std::string params_text(const Parsed& p) {
  if (!p.ok()) return "<parse failed>";
  std::string out;
  const Generics& generics = p.value().generics;
  for (uint32_t i = generics.params.begin; i < generics.params.end; ++i) {
    const GenericParam& param = p.value().param_list[i];
    // Testing the output rather than the index works as a separator rule because each parameter
    // adds at least its kind letter, so the string is empty just before the first one.
    if (!out.empty()) out += " ; ";
    // Anything that is neither a lifetime nor a const prints as `T`, so a further kind would need
    // a branch of its own here or it would pass for a type parameter.
    out += param.kind == GenericParam::Kind::kLifetime ? "L "
           : param.kind == GenericParam::Kind::kConst  ? "C "
                                                       : "T ";
    // The impl form is the parameter as it may be repeated after `impl`, where Rust allows no
    // defaults. It keeps attributes and bounds: `#[p] #[q] const N: usize = 3` has the form `# [p]
    // # [q] const N : usize`.
    out += range_text(p, param.impl_form);
    // The default is not stored as a range of its own but is what lies between the two ends. For
    // `T = Vec<u8>` the form ends after `T`, and the rest, `= Vec < u8 >`, is printed after the
    // `|` with its `=`.
    if (param.tokens.end != param.impl_form.end) {
      out +=
          " | " + range_text(p, Range{param.impl_form.end, param.tokens.end});
    }
    out += " name=" + range_text(p, param.name);
    // Empty bounds print no brackets. That covers `V:` with nothing after the colon, and also
    // lifetime parameters: `'b: 'a` shows its bounds in the tokens but has none in this slice.
    if (!param.bounds.empty()) out += " [" + bounds_text(p, param.bounds) + "]";
    // Both ranges must start at the same token, attributes included; just their ends may differ.
    // The marker makes a different start fail the comparison.
    if (param.tokens.begin != param.impl_form.begin) out += " <impl form>";
  }
  return out;
}

TEST(Parser, ReadsGenericParametersWithTheirRanges) {
  struct Case {
    const char* generics;  // after `struct S`, before `;`
    const char* params;
  };
  // The hard part is telling which `>` ends the list. In `<F: Into<Box<dyn Fn() -> u8>>>` three
  // `<` are open when the run of `>` begins, and the `>` of `->` must not count as one of the
  // closers; counting it would end the list a level too early. In `const B: bool = { 2 >= 1 }` the
  // braces form a group, so the `>` in it cannot close anything either.
  const Case cases[] = {
      {"", ""},
      {"<>", ""},
      {"<'a, 'b: 'a + 'static +,>",
       "L 'a name='a ; L 'b : 'a + 'static + name='b"},
      {"<T>", "T T name=T"},
      {"<T: A + ?Sized + 'a + for<'x> F<'x> + use<'a> = Default>",
       "T T : A + ? Sized + 'a + for < 'x > F < 'x > + use < 'a > | = Default "
       "name=T [+A +? Sized -'a +for < 'x > F < 'x > -use < 'a >]"},
      {"<U: = u8, V:,>", "T U : | = u8 name=U ; T V : name=V"},
      {"<#[p] #[q] const N: usize = 3>",
       "C # [p] # [q] const N : usize | = 3 name=N"},
      {"<const M: i8 = -1, const K: u8 = { 1 + 2 }, const J: bool = a::B>",
       "C const M : i8 | = - 1 name=M ; C const K : u8 | = { 1 + 2 } name=K ; "
       "C const J : bool | = a :: B name=J"},
      {"<const N: [u8; 2] = [1, 2]>",
       "C const N : [u8 ; 2] | = [1 , 2] name=N"},
      {"<T = Vec<u8>, U = <T as Tr>::X, V: Tr<A = u8> = W<X>>",
       "T T | = Vec < u8 > name=T ; T U | = < T as Tr >:: X name=U ; T V : "
       "Tr < A = u8 > | = W < X > name=V [+Tr < A = u8 >]"},
      // `->` and `=>` do not close the list.
      {"<F: Fn() -> u8, G: FnMut(u8) -> Vec<u8> + Send = fn() -> u8, H>",
       "T F : Fn () -> u8 name=F [+Fn () -> u8] ; T G : FnMut (u8) -> Vec < u8 "
       "> + Send | = fn () -> u8 name=G [+FnMut (u8) -> Vec < u8 > +Send] ; T "
       "H name=H"},
      // Nor does an arrow inside a bound's generic arguments close them.
      {"<F: Into<Box<dyn Fn() -> u8>>>",
       "T F : Into < Box < dyn Fn () -> u8 >> name=F [+Into < Box < dyn Fn () "
       "-> u8 >>]"},
      {"<G: A<fn(u8) -> Vec<u8>> = B<fn() -> u8>>",
       "T G : A < fn (u8) -> Vec < u8 >> | = B < fn () -> u8 > name=G [+A < fn "
       "(u8) -> Vec < u8 >>]"},
      {"<T: ~const Tr + (Tr) + ?for<'a> G<'a> + async Fn()>",
       "T T : ~ const Tr + (Tr) + ? for < 'a > G < 'a > + async Fn () name=T "
       "[+~ const Tr +(Tr) +? for < 'a > G < 'a > +async Fn ()]"},
      {"<r#T: r#Tr>", "T r#T : r#Tr name=r#T [+r#Tr]"},
      // `>=` and `>>=` right after a bound's generic arguments are the
      // closing `>`s and the default's `=`, as with a space between them.
      {"<T: Into<u8>=u8, U: A<B<u8>>=C<u8>, V: Tr<A = u8>= W, X: A<u8> = u8>",
       "T T : Into < u8 > | = u8 name=T [+Into < u8 >] ; T U : A < B < u8 >> "
       "| = C < u8 > name=U [+A < B < u8 >>] ; T V : Tr < A = u8 > | = W "
       "name=V [+Tr < A = u8 >] ; T X : A < u8 > | = u8 name=X [+A < u8 >]"},
      {"<T: Fn() -> Vec<u8>=fn() -> u8, const B: bool = { 2 >= 1 }>",
       "T T : Fn () -> Vec < u8 > | = fn () -> u8 name=T [+Fn () -> Vec < u8 "
       ">] ; C const B : bool | = { 2 >= 1 } name=B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generics);
    // The generics are set into a unit struct, so nothing after them can hide a mistake: a list
    // that ends too early leaves tokens where the parser wants a `;`, `{`, `(` or `where`.
    EXPECT_EQ(params_text(testing::parse_ok(std::string("struct S") +
                                            c.generics + ";")),
              c.params);
  }
}

// Each predicate: its tokens, then the bounded identifier (or `-`), the
// bounds, and `+` when a plus ends them.
std::string where_text(const Parsed& p) {
  if (!p.ok()) return "<parse failed>";
  const WhereClause& clause = p.value().generics.where_clause;
  // No clause and an empty clause are different results. `struct S<T, U> {}` gives `none`, while
  // `where` with no predicates gives `where`, told apart by the keyword's token.
  if (clause.where_token == kNoToken) return "none";
  std::string out = "where";
  for (uint32_t k = clause.predicates.begin; k < clause.predicates.end; ++k) {
    const WherePredicate& pred = p.value().predicates[k];
    out += k > clause.predicates.begin ? " ; " : " ";
    out += range_text(p, pred.tokens);
    // For a lifetime predicate such as `'a: 'b + 'c` just the token range is compared. The colon,
    // identifier and bounds below are looked at for type predicates alone.
    if (!pred.is_type) {
      out += " {lifetime}";
      continue;
    }
    // The stored index must point at the predicate's colon itself. A missing or wrong index adds a
    // marker that no expected string has, so the comparison fails.
    if (pred.colon == kNoToken || !p.buffer().is_punct(pred.colon, ':')) {
      out += " <no colon>";
    }
    // The identifier is set only when the bounded type is a lone identifier: `T: Clone` gives `{T
    // ...}`, but `T::Item: Clone` gives `{- ...}`. A `for<'a>` in front does not count as part of
    // the type, so `for<'a> T: Fn(&'a u8)` still names `T`.
    out += " {" + word(p, pred.bounded_ident);
    if (!pred.bounds.empty()) out += " " + bounds_text(p, pred.bounds);
    // Rust accepts a dangling `+`, as in `'b +,`. Code that appends a bound has to know about it,
    // since a second `+` would not parse. The odd spelling `<plus>` appears when the stored index
    // points at some other token.
    if (pred.trailing_plus != kNoToken) {
      out += p.buffer().is_punct(pred.trailing_plus, '+') ? " plus" : " <plus>";
    }
    out += "}";
  }
  if (clause.trailing_comma) out += " ,";
  // The clause's token range must be empty exactly when it has no predicates. A bare `where` is
  // therefore required to have an empty range, which means that the keyword itself is not part of
  // it.
  if (range_text(p, clause.tokens).empty() != clause.predicates.empty()) {
    out += " <tokens>";
  }
  return out;
}

TEST(Parser, ReadsWherePredicates) {
  struct Case {
    const char* clause;  // after `struct S<T, U>`, before `{}`
    const char* where;
  };
  // In `where T: 'a + Clone + 'b +, U:` the comma after the dangling plus separates two
  // predicates, and `U:` with no bounds is still a predicate, printed as `{U}`. Commas inside
  // `Tr<U, U>` or `(T, U)` separate nothing, and a final comma is reported on the clause, not as
  // another predicate.
  const Case cases[] = {
      {"", "none"},
      {"where", "where"},
      {"where T: Clone", "where T : Clone {T +Clone}"},
      {"where T: Clone,", "where T : Clone {T +Clone} ,"},
      {"where T: 'a + Clone + 'b +, U:",
       "where T : 'a + Clone + 'b + {T -'a +Clone -'b plus} ; U : {U}"},
      {"where 'a: 'b + 'c, T: ?Sized",
       "where 'a : 'b + 'c {lifetime} ; T : ? Sized {T +? Sized}"},
      {"where for<'a> &'a T: IntoIterator<Item = &'a U>",
       "where for < 'a > & 'a T : IntoIterator < Item = & 'a U > {- "
       "+IntoIterator < Item = & 'a U >}"},
      {"where for<'a> T: Fn(&'a u8)",
       "where for < 'a > T : Fn (& 'a u8) {T +Fn (& 'a u8)}"},
      {"where T::Item: Clone, ::T: Clone, T<U>: Clone, r#T: Clone",
       "where T :: Item : Clone {- +Clone} ; :: T : Clone {- +Clone} ; T < U "
       ">: Clone {- +Clone} ; r#T : Clone {r#T +Clone}"},
      {"where <T as Tr<U, U>>::X: Clone, Vec<(T, U)>: Clone",
       "where < T as Tr < U , U >>:: X : Clone {- +Clone} ; Vec < (T , U) >: "
       "Clone {- +Clone}"},
      {"where T: Fn() -> u8 + Send, U: Fn(u8) -> Vec<u8>",
       "where T : Fn () -> u8 + Send {T +Fn () -> u8 +Send} ; U : Fn (u8) -> "
       "Vec < u8 > {U +Fn (u8) -> Vec < u8 >}"},
      {"where T: use<'a, T> + Iterator<Item: Clone + 'a>",
       "where T : use < 'a , T > + Iterator < Item : Clone + 'a > {T -use < "
       "'a , T > +Iterator < Item : Clone + 'a >}"},
      {"where [T; 2]: Copy, (T,): Copy, &'a T: Copy",
       "where [T ; 2] : Copy {- +Copy} ; (T ,) : Copy {- +Copy} ; & 'a T : "
       "Copy {- +Copy}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clause);
    // Both `T` and `U` are declared in front of every clause, and `{}` follows it, so the clause
    // has to stop at the brace.
    EXPECT_EQ(where_text(testing::parse_ok(std::string("struct S<T, U> ") +
                                           c.clause + " {}")),
              c.where);
  }
}

// Compares the exact tokens of each variant, with its attributes and discriminant, because the
// discriminants are where `<` is ambiguous. The end of the test checks the group and type count
// that a struct's fields record.
TEST(Parser, ReadsFieldsVariantsAndTheirRanges) {
  struct Case {
    const char* source;
    const char* variants;  // each variant's tokens, ` ; ` apart
  };
  // A comma ends a variant only when no generic argument list is open. In `A = <Pair<u8, u16> as
  // Tr>::C, B = ...` the first comma lies within two open `<` and is skipped, and the second
  // follows `C` with none open and ends `A`. In `A = 1 < 2, B = 3 > 2` the `<` follows an operand,
  // so it opens nothing. In the last cases `x as u8 < y, B = 1` opens a list that is never closed,
  // so the whole text stays one variant.
  const Case cases[] = {
      {"enum E { #[a] A, B(u8) = 2, C { x: u8 } = 3 }",
       "# [a] A ; B (u8) = 2 ; C { x : u8 } = 3"},
      {"enum E { A = <Pair<u8, u16> as Tr>::C, B = f::<u8, u16>(1, 2), }",
       "A = < Pair < u8 , u16 > as Tr >:: C ; B = f ::< u8 , u16 > (1 , 2)"},
      {"enum E { A = 1 < 2, B = 3 > 2, C = a < b && c > d, D = x::<T>, }",
       "A = 1 < 2 ; B = 3 > 2 ; C = a < b && c > d ; D = x ::< T >"},
      {"enum E { A = 1 << 2 >> 1, B = a <= b, C = -1 }",
       "A = 1 << 2 >> 1 ; B = a <= b ; C = - 1"},
      // After a keyword an operand starts, so `<` opens a qualified path;
      // after a value keyword or a raw identifier it compares.
      {"enum E { A = if <P<u8, u16> as Tr>::C > 0 { 1 } else { 2 }, B = match "
       "<P<u8, u16>>::C { _ => 3 }, C = if a { 4 } else if <P<u8, u16> as "
       "Tr>::C >= 1 { 5 } else { 6 }, D = 1 as <P<u8, u16> as Tr>::T }",
       "A = if < P < u8 , u16 > as Tr >:: C > 0 { 1 } else { 2 } ; B = match "
       "< P < u8 , u16 >>:: C { _ => 3 } ; C = if a { 4 } else if < P < u8 , "
       "u16 > as Tr >:: C >= 1 { 5 } else { 6 } ; D = 1 as < P < u8 , u16 > "
       "as Tr >:: T"},
      // Where an operand starts, `<<` opens two qualified paths; after an
      // operand it shifts, and after a postfix `?` an operand has ended.
      {"enum E { A = <<P<u8, u16> as Tr>::X as Tr>::C, B = if <<P<u8, u16> "
       "as Tr>::X as Tr>::C > 0 { 1 } else { 2 }, C = 1 + f::<<P<u8, u16> as "
       "Tr>::X>(), D = a << b, F = x? < y, G = x? << y, H = 1 }",
       "A = << P < u8 , u16 > as Tr >:: X as Tr >:: C ; B = if << P < u8 , "
       "u16 > as Tr >:: X as Tr >:: C > 0 { 1 } else { 2 } ; C = 1 + f ::<< "
       "P < u8 , u16 > as Tr >:: X > () ; D = a << b ; F = x ? < y ; G = x ? "
       "<< y ; H = 1"},
      // An operator's marks may be joined to the `<` after it (rustc hands
      // `-<` over as a joint `-` and a `<`): an operand starts there all
      // the same. Only the second `<` of a shift belongs to the operator.
      {"enum E { A = -<P<u8, u16> as Tr>::C, B = 1 }",
       "A = -< P < u8 , u16 > as Tr >:: C ; B = 1"},
      {"enum E { A = 1+<P<u8, u16> as Tr>::C, B = 1 }",
       "A = 1 +< P < u8 , u16 > as Tr >:: C ; B = 1"},
      {"enum E { A = 1*<P<u8, u16> as Tr>::C, B = 1 }",
       "A = 1 *< P < u8 , u16 > as Tr >:: C ; B = 1"},
      {"enum E { A = 1/<P<u8, u16> as Tr>::C, B = 1 }",
       "A = 1 /< P < u8 , u16 > as Tr >:: C ; B = 1"},
      {"enum E { A = 1%<P<u8, u16> as Tr>::C, B = 1 }",
       "A = 1 %< P < u8 , u16 > as Tr >:: C ; B = 1"},
      {"enum E { A = !<P<u8, u16> as Tr>::C, B = 1 }",
       "A = !< P < u8 , u16 > as Tr >:: C ; B = 1"},
      {"enum E { A = 1&<P<u8, u16> as Tr>::C, B = 1 }",
       "A = 1 &< P < u8 , u16 > as Tr >:: C ; B = 1"},
      {"enum E { A = 1|<P<u8, u16> as Tr>::C, B = 1 }",
       "A = 1 |< P < u8 , u16 > as Tr >:: C ; B = 1"},
      {"enum E { A = 1^<P<u8, u16> as Tr>::C, B = 1 }",
       "A = 1 ^< P < u8 , u16 > as Tr >:: C ; B = 1"},
      {"enum E { A = if 1==<P<u8, u16> as Tr>::C { 1 } else { 2 }, B = 1 }",
       "A = if 1 ==< P < u8 , u16 > as Tr >:: C { 1 } else { 2 } ; B = 1"},
      {"enum E { A = if 1!=<P<u8, u16> as Tr>::C { 1 } else { 2 }, B = 1 }",
       "A = if 1 !=< P < u8 , u16 > as Tr >:: C { 1 } else { 2 } ; B = 1"},
      {"enum E { A = if 1>=<P<u8, u16> as Tr>::C { 1 } else { 2 }, B = 1 }",
       "A = if 1 >=< P < u8 , u16 > as Tr >:: C { 1 } else { 2 } ; B = 1"},
      {"enum E { A = if a&&<P<u8, u16> as Tr>::C > 0 { 1 } else { 2 }, B }",
       "A = if a &&< P < u8 , u16 > as Tr >:: C > 0 { 1 } else { 2 } ; B"},
      {"enum E { A = 1<<<P<u8, u16> as Tr>::C, B = 1 }",
       "A = 1 <<< P < u8 , u16 > as Tr >:: C ; B = 1"},
      {"enum E { A = 1<<<<P<u8, u16> as Tr>::X as Tr>::C, B = a<<b, C }",
       "A = 1 <<<< P < u8 , u16 > as Tr >:: X as Tr >:: C ; B = a << b ; C"},
      {"enum E { A = -<P<u8, u16>>::K, B = 1>><P<u8, u16>>::K, C = 1 }",
       "A = -< P < u8 , u16 >>:: K ; B = 1 >>< P < u8 , u16 >>:: K ; C = 1"},
      {"enum E { A = true < b, B = c > d, C = self < e, D = r#if < f, G = 2 "
       ">= 1, H = g >>= h }",
       "A = true < b ; B = c > d ; C = self < e ; D = r#if < f ; G = 2 >= 1 "
       "; H = g >>= h"},
      // The type after `as` is a type: a `<` after a segment's name opens
      // its arguments, and the type ends where nothing can go on with it.
      {"enum E { A = 0 as Id<isize, u8>, B = 1 as a::B<C, D>::E<F, G>, C = 2 "
       "as ::a::B<C<D, E>>, D = x as u8 as Id<u8, u16>, F = 3 as Id<<T as "
       "Tr<A, B>>::X, u8>, G = 4 as <<T as Tr<A, B>>::X as Tr<C, D>>::Y }",
       "A = 0 as Id < isize , u8 > ; B = 1 as a :: B < C , D >:: E < F , G > "
       "; C = 2 as :: a :: B < C < D , E >> ; D = x as u8 as Id < u8 , u16 > "
       "; F = 3 as Id << T as Tr < A , B >>:: X , u8 > ; G = 4 as << T as Tr "
       "< A , B >>:: X as Tr < C , D >>:: Y"},
      {"enum E { A = &x as &'a mut dyn Tr<u8, u16>, B = p as *const Id<u8, "
       "u16>, C = p as &&a::B<C, D> }",
       "A = & x as & 'a mut dyn Tr < u8 , u16 > ; B = p as * const Id < u8 , "
       "u16 > ; C = p as && a :: B < C , D >"},
      {"enum E { A = x as Id<u8, u16> < y, B = x as u8 > y, C = x as u8 <= y, "
       "D = x as (u8) < y, F = x as u8 - a < b, G = x as u8 & a < b, H = x as "
       "Id<u8, u16> > y, I = x as Id<u8, u16> << y }",
       "A = x as Id < u8 , u16 > < y ; B = x as u8 > y ; C = x as u8 <= y ; D "
       "= x as (u8) < y ; F = x as u8 - a < b ; G = x as u8 & a < b ; H = x as "
       "Id < u8 , u16 > > y ; I = x as Id < u8 , u16 > << y"},
      // rustc too reads these `<` as generic arguments, and rejects them.
      {"enum E { A = x as u8 < y, B = 1 }", "A = x as u8 < y , B = 1"},
      {"enum E { A = x as u8 << y, B = 1 }", "A = x as u8 << y , B = 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Parsed p = testing::parse_ok(c.source);
    // A fatal assertion leaves the test function at once, so the loop below never reads a missing
    // value; the remaining rows are then not run.
    ASSERT_TRUE(p.ok());
    std::string out;
    for (uint32_t v = p.value().variants.begin; v < p.value().variants.end;
         ++v) {
      // The separator is ` ; ` and not a comma so that two variants run together, which would
      // print as `A = ... , B = 1`, cannot be taken for two that were split properly.
      if (!out.empty()) out += " ; ";
      out += range_text(p, p.value().variant_list[v].tokens);
    }
    EXPECT_EQ(out, c.variants);
  }

  // The fields' group and count.
  Parsed named = testing::parse_ok("struct S { a: u8 = 1, b: u8 }");
  ASSERT_TRUE(named.ok());
  // Buffer indices count from 0, unlike spans: `struct` is 0, `S` is 1 and the brace group is 2.
  EXPECT_EQ(named.value().fields.group, 2u);
  EXPECT_TRUE(named.buffer().is_group(2, Delimiter::kBrace));
  Parsed unit = testing::parse_ok("struct S;");
  ASSERT_TRUE(unit.ok());
  // A unit struct has no group token, so code that wants to enter or step over the group has to
  // test for `kNoToken` first.
  EXPECT_EQ(unit.value().fields.group, kNoToken);
  EXPECT_TRUE(unit.value().fields.types.empty());
}

TEST(Parser, FindsWhereEveryFieldsTypeStarts) {
  struct Case {
    const char* source;
    const char* types;  // the first token of each field's type, in order
  };
  // Punctuation is stored one mark per token, so `::std::path::PathBuf` starts with a single `:`.
  // A group is one token together with its contents, so `[u8; 2]` prints whole. Visibilities and
  // attributes in front of a type are passed over, as in `pub(crate) &'a mut Path`, which starts
  // at `&`.
  const Case cases[] = {
      {"struct S { a: u8 = 1, pub b: Vec<u8, A>, c: fn(u8) -> u8, }",
       "u8 Vec fn"},
      {"struct S<'a>(pub(crate) &'a mut Path, #[x] ::std::path::PathBuf, "
       "pub(in a::b) [u8; 2]);",
       "& : [u8 ; 2]"},
      {"enum E { A(u8), B { x: <T as Tr>::X, y: Cow<'a, Path> }, C, D() }",
       "u8 < Cow"},
      // A type forwarded as a fragment starts at its invisible group.
      {"struct S { a: __none__(PathBuf), __none__(b: u8,) c: u8 }",
       "PathBuf u8 u8"},
      {"struct S;", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Parsed p = testing::parse_invisible_ok(c.source);
    ASSERT_TRUE(p.ok());
    const DeriveInput& input = p.value();
    // Collects the field sets into one list so that structs and enums share the loop below. Unit
    // variants go in as well and add nothing, since they have no types.
    std::vector<Fields> shapes;
    if (input.data == DeriveInput::Data::kEnum) {
      for (uint32_t v = input.variants.begin; v < input.variants.end; ++v) {
        shapes.push_back(input.variant_list[v].fields);
      }
    } else {
      shapes.push_back(input.fields);
    }
    std::string out;
    for (const Fields& fields : shapes) {
      // These bounds come before the indexing below: a slice that runs past `field_types` then
      // ends the test instead of reading outside the array.
      ASSERT_LE(fields.types.begin, fields.types.end);
      ASSERT_LE(fields.types.end, input.field_types.size());
      for (uint32_t t = fields.types.begin; t < fields.types.end; ++t) {
        // The recorded start is read through a cursor that ends at the token after the whole
        // fields group. Unit fields have no such group, but they have no types either, so the loop
        // body does not run for them.
        Cursor type(p.buffer(), input.field_types[t],
                    p.buffer().after(fields.group));
        if (!out.empty()) out += ' ';
        // A start at which the cursor finds nothing left prints as `-`, which turns a wrong index
        // into a readable mismatch.
        out += type.at_end()
                   ? "-"
                   : range_text(
                         p, Range{type.peek(), p.buffer().after(type.peek())});
      }
    }
    EXPECT_EQ(out, c.types);
  }
}

// An attribute matches when its path is one plain segment with the given name. `a::doc` and
// `::doc` have a longer path, `document` merely starts with the name, and `Doc` differs in case,
// so none of them match.
TEST(Parser, MatchesAttributesByTheirBareName) {
  Parsed parsed = testing::parse_invisible_ok(
      R"(#[doc = "x"] #[doc(hidden)] #[doc] #[r#doc] #[__none__(doc)]
         #[a::doc] #[::doc] #[document] #[Doc] struct S;)");
  ASSERT_TRUE(parsed.ok());
  struct Expected {
    bool matches;
    Attribute::Kind kind;
  };
  // A raw identifier names what its plain form names.
  const Expected expected[] = {
      {true, Attribute::Kind::kNameValue}, {true, Attribute::Kind::kList},
      {true, Attribute::Kind::kPath},      {true, Attribute::Kind::kPath},
      {true, Attribute::Kind::kPath},      {false, Attribute::Kind::kPath},
      {false, Attribute::Kind::kPath},     {false, Attribute::Kind::kPath},
      {false, Attribute::Kind::kPath},
  };
  const DeriveInput& input = parsed.value();
  // The sizes are compared first because the loop indexes the table with the attribute's number;
  // an attribute more than expected would read past its end.
  ASSERT_EQ(input.attrs.size(), std::size(expected));
  for (uint32_t i = 0; i < input.attrs.size(); ++i) {
    // Attributes of the definition are a slice of a shared array, so the loop number is added to
    // `begin` before it is used as an index.
    const Attribute& attr = input.attributes[input.attrs.begin + i];
    SCOPED_TRACE(range_text(parsed, attr.tokens));
    // The attribute's range begins at the `#`, not at the bracket, so removing or copying the
    // range takes the whole attribute.
    EXPECT_TRUE(parsed.buffer().is_punct(attr.tokens.begin, '#'));
    EXPECT_EQ(attr.matches(parsed.buffer(), "doc"), expected[i].matches);
    // The kind is checked even where the name does not match, since it depends just on what
    // follows the path: `=` gives name-value, a delimited group gives a list, and nothing gives a
    // path.
    EXPECT_EQ(attr.kind, expected[i].kind);
  }
}

// An attribute whose value is not a single plain string literal is still a valid attribute. The
// lookup reports `kNoToken` for it rather than an error, as the successful parse of the whole
// input shows.
TEST(Parser, FindsTheStringValueOfNameValueAttributes) {
  Parsed parsed = testing::parse_invisible_ok(
      R"(#[doc = "a"] #[doc = r"b"] #[doc = __none__("c")] #[doc = 1]
         #[doc("d")] #[doc] #[doc = "e" "f"] #[doc = concat!("g")]
         #[doc = b"h"] #[doc = "i"suffix] struct S;)");
  ASSERT_TRUE(parsed.ok());
  // The texts keep quotes and prefix, since the result is a token and not an unescaped value.
  // Three of the ten attributes have one. Among the rest, `"e" "f"` fails for having two literals,
  // `concat!("g")` for being a macro call, and `b"h"` and `"i"suffix` for not being plain strings.
  const char* const expected[] = {R"("a")", R"(r"b")", R"("c")", "", "",
                                  "",       "",        "",       "", ""};
  const DeriveInput& input = parsed.value();
  ASSERT_EQ(input.attrs.size(), std::size(expected));
  for (uint32_t i = 0; i < input.attrs.size(); ++i) {
    const Attribute& attr = input.attributes[input.attrs.begin + i];
    SCOPED_TRACE(range_text(parsed, attr.tokens));
    uint32_t literal = name_value_string_literal(parsed.buffer(), attr);
    EXPECT_EQ(literal == kNoToken ? "" : parsed.text_of(literal), expected[i]);
  }
}

TEST(Parser, ReadsExactlyOneStringLiteral) {
  // Far above the spans of these short inputs, so an error that carries 99 can only have taken it
  // from the argument.
  constexpr SpanId kGroupSpan = 99;
  struct Case {
    const char* contents;
    const char* literal;  // or the error message
    // On success this is the span of the literal, otherwise the span at which the error starts.
    SpanId span;
  };
  // Spans number the tokens from 2, groups before their contents. For `__none__("a" x)` the group
  // is 2, the literal 3 and `x` 4, so the complaint about the extra token is at 4. With nothing to
  // point at, as in `__none__()`, the error falls back to the span passed in. A bad escape such as
  // `"\q"` is reported as no string literal at all.
  const Case cases[] = {
      {R"("a {b}")", R"("a {b}")", 2},
      {R"(r#"a "q""#)", R"(r#"a "q""#)", 2},
      {R"(__none__("a"))", R"("a")", 3},
      {R"(__none__(__none__(r"a")))", R"(r"a")", 4},
      {"", "expected string literal", kGroupSpan},
      {"__none__()", "expected string literal", kGroupSpan},
      {"42", "expected string literal", 2},
      {R"(b"a")", "expected string literal", 2},
      {R"(c"a")", "expected string literal", 2},
      {R"("a"x)", "expected string literal", 2},
      {R"("\q")", "expected string literal", 2},
      {"a", "expected string literal", 2},
      {R"(__none__(1))", "expected string literal", 3},
      {R"("a", "b")", "unexpected token after string literal", 3},
      {R"("a" "b")", "unexpected token after string literal", 3},
      {R"(__none__("a") x)", "unexpected token after string literal", 4},
      {R"(__none__("a" x))", "unexpected token after string literal", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contents);
    testing::Input input(testing::lex_with_invisible(c.contents));
    Result<uint32_t> parsed = parse_single_string_literal(
        input.buffer(), Range{0, input.buffer().size}, kGroupSpan);
    // The table has no flag for success or failure. A case that goes the wrong way compares a
    // literal with a message, so the texts differ and it fails all the same.
    if (parsed.ok()) {
      EXPECT_EQ(str(input.buffer().text_of(parsed.value())), c.literal);
      EXPECT_EQ(input.buffer().span(parsed.value()), c.span);
    } else {
      EXPECT_EQ(str(parsed.error().text().view()), c.literal);
      EXPECT_EQ(parsed.error().start, c.span);
    }
  }
}

// Identifiers compare by text, so a raw identifier names what its plain
// form names. A `$t:ty` fragment is a group type, not a path, even when it
// holds a bare identifier.
TEST(Parser, FindsBareIdentifierTypesInWherePredicates) {
  struct Case {
    const char* bounded;
    const char* ident;  // `-`: not a bare identifier
  };
  // An invisible group keeps the type inside it whole, so `__none__(T)` gives `-` where `T` gives
  // `T`, although both print the same. `Vec<T>` and `&T` merely contain the parameter, and `(T)`
  // wraps it in visible parentheses; neither is bare.
  const Case cases[] = {
      {"T", "T"},
      {"r#T", "r#T"},
      {"__none__(T)", "-"},
      {"__none__(__none__(T))", "-"},
      {"__none__(T<U>)", "-"},
      {"Vec<__none__(T)>", "-"},
      {"::T", "-"},
      {"T<U>", "-"},
      {"T::Item", "-"},
      {"Vec<T>", "-"},
      {"&T", "-"},
      {"<T as Tr>::X", "-"},
      {"(T)", "-"},
      {"Fn()", "-"},
      {"__none__(T::X)", "-"},
      {"__none__(T) U", "-"},
      {"[T]", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bounded);
    Parsed p = testing::parse_invisible_ok(std::string("struct S<T> where ") +
                                           c.bounded + ": Clone {}");
    ASSERT_TRUE(p.ok());
    // Makes sure that index 0 exists, and also that the bounded type was not split into several
    // predicates.
    ASSERT_EQ(p.value().predicates.size(), 1u);
    EXPECT_EQ(word(p, p.value().predicates[0].bounded_ident), c.ident);
  }
}

// Macro expansion can wrap fragments in groups without visible delimiters, written here as
// `__none__(...)`. The parser has to read names, types and punctuation through them, while the
// ranges it records must still contain the groups whole.
TEST(Parser, SeesThroughInvisibleGroupsEverywhere) {
  struct Case {
    const char* source;
    const char* summary;
  };
  // Empty groups count for nothing: `struct S(__none__(u8), __none__(pub(crate)) u8, __none__()
  // u8)` has 3 fields. A group may also hold more than one part of the grammar, as in `__none__(a:
  // u8,) b: u8`, where the comma inside it ends the first field and `b` starts after the group.
  const Case cases[] = {
      // Around a visibility, names, types, bounds, discriminants,
      // attributes' meta and doc literals, lifetime parameters.
      {"#[__none__(doc = \"x\")] __none__(pub(crate)) struct S<T: "
       "__none__(Clone) + __none__('a) + __none__(?Sized), const N: usize = "
       "__none__(3)> where T: __none__(Copy), __none__(Vec<T>): Clone { #[doc "
       "= __none__(\"y\")] a: __none__(Vec<u8>), b: Vec<__none__(u8)>, c: "
       "Vec<__none__(3)>, d: [u8; __none__(N + 1)], e: Tr<__none__(N + 1)>, f: "
       "Tr<__none__(N)> }",
       "S<T N> named(a b c d e f)"},
      {"__none__() struct S(__none__(u8), __none__(pub(crate)) u8, __none__() "
       "u8);",
       "S unnamed(3)"},
      {"enum E { A = __none__(1 + 2), B = __none__(X), C = __none__(<P<u8, "
       "u16> as Tr>::C), D = x as __none__(u8) & a < b, F = 1 }",
       "E {A unit, B unit, C unit, D unit, F unit}"},
      {"struct S<__none__('a): __none__('b), T: __none__('a)>(&__none__('a) "
       "T, Cow<__none__('a), str>) where __none__('a): 'static;",
       "S<a T> unnamed(2)"},
      {"struct __none__(S)<__none__(T)> { __none__(x): T }", "S<T> named(x)"},
      {"enum __none__(E) { __none__(A), __none__(B)(u8) }",
       "E {A unit, B unnamed(1)}"},
      {"__none__(struct S;)", "S unit"},
      {"__none__(#[doc = \"x\"]) struct S { __none__(a: u8,) b: u8 }",
       "S named(a b)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(summary(testing::parse_invisible_ok(c.source)), c.summary);
  }

  // Names are the identifiers inside the groups: `struct` 2, group 3, `S` 4.
  Parsed named = testing::parse_invisible_ok("struct __none__(S) {}");
  ASSERT_TRUE(named.ok());
  EXPECT_EQ(named.buffer().span(named.value().ident), 4u);

  // The parameter's ranges keep the invisible group, so copies are whole.
  Parsed lifetime = testing::parse_invisible_ok(
      "struct S<__none__('a): 'b, __none__(T): __none__(Clone)>;");
  // The printed text shows no trace of the groups, so it proves the structure but not the ranges;
  // the index checks below do that for the name of `'a`.
  EXPECT_EQ(params_text(lifetime),
            "L 'a : 'b name='a ; T T : Clone name=T [+Clone]");
  const GenericParam& a = lifetime.value().param_list[0];
  // The name range begins at the group token itself rather than at the lifetime inside it, and
  // ends just past the group. A range that started inside would copy part of a group.
  EXPECT_TRUE(lifetime.buffer().is_group(a.name.begin, Delimiter::kNone));
  EXPECT_EQ(lifetime.buffer().after(a.name.begin), a.name.end);
}

std::string repeat(const std::string& text, int count) {
  std::string out;
  // A count of zero or less runs no rounds and gives an empty string.
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// `[u8; ((...(1)...))]` with `depth` parentheses, built as tokens: the
// lexer refuses to nest that deep.
tree::TokenStream deep_array_struct(int depth) {
  using tree::TokenTree;
  // The field type `X` is a placeholder that gets replaced below. Lexing the rest keeps the doc
  // comment and the struct's frame in the form that the lexer gives them.
  tree::TokenStream tokens = testing::lex_ok("/// {a}\nstruct S { a: X }");
  TokenTree length = TokenTree::literal("1");
  for (int i = 0; i < depth; ++i) {
    tree::TokenStream inner;
    // Wraps the expression from the inside out: after one round it is `(1)`, after two `((1))`.
    // With a depth of 0 it stays `1`. Moving hands the growing tree over to the new group, so it
    // is not copied again at each level.
    inner.push_back(std::move(length));
    length = TokenTree::group(tree::Delimiter::kParenthesis, std::move(inner));
  }
  tree::TokenStream array = {TokenTree::ident("u8"), TokenTree::punct(';'),
                             std::move(length)};
  // The struct's brace group is the last token of the stream and `X` the last token within it, so
  // the two calls to `back` depend on the exact text lexed above. Adding a field or a trailing
  // comma there would replace the wrong token.
  tree::TokenStream& fields = tokens.back().children;
  fields.back() = TokenTree::group(tree::Delimiter::kBracket, std::move(array));
  // Numbered in pre-order, as the bridge numbers them.
  SpanId next = kFirstInputSpan;
  struct Numberer {
    static void run(tree::TokenStream& stream, SpanId& span) {
      for (tree::TokenTree& token : stream) {
        // A group takes its number before its contents do, and the counter is passed by reference
        // so that numbering carries on after them: a group numbered 10 with two plain tokens gives
        // them 11 and 12, and its next sibling gets 13.
        token.span = span++;
        // Calls itself once per nesting level, so the depth of the built tree is limited by the
        // stack here, even if the parser has no such limit.
        if (token.is_group()) run(token.children, span);
      }
    }
  };
  Numberer::run(tokens, next);
  return tokens;
}

// Runs deep inputs through parsing and, when that succeeds, through the derive as well, since
// either one could fail on depth by recursing or by a fixed limit.
TEST(Parser, NoNestingIsTooDeep) {
  struct Case {
    std::string name;
    tree::TokenStream tokens;
    const char* summary;
  };
  std::vector<Case> cases;
  // Type-level lists: `HCons<A0, HCons<A1, ...HNil...>>`, 200 levels.
  std::string hlist = "HNil";
  // Counts down because the list is built from its innermost element outwards: the first round
  // gives `HCons<A199, HNil>`, and the last one puts `A0` on the outside.
  for (int i = 199; i >= 0; --i) {
    hlist = "HCons<A" + std::to_string(i) + ", " + hlist + ">";
  }
  cases.push_back(
      {"200 generic levels",
       testing::lex_ok("/// {a}\nstruct S { a: " + hlist + ", b: u8 }"),
       "S named(a b)"});
  // Angle brackets are plain punctuation and not groups, so 100000 levels of them are one long,
  // flat run of tokens. That is why the lexer can be used here, while nested parentheses have to
  // be built by hand.
  cases.push_back(
      {"100000 generic levels",
       testing::lex_ok("/// {a}\nstruct S(" + repeat("Vec<", 100000) + "u8" +
                       repeat(">", 100000) + ");"),
       "S unnamed(1)"});
  cases.push_back(
      {"100000 references",
       testing::lex_ok("/// {0}\nstruct S(" + repeat("&", 100000) + "u8);"),
       "S unnamed(1)"});
  // The comma and `U` after the deep bound show that its 1000 levels were closed exactly: one
  // level too many or too few would lose the second parameter.
  cases.push_back(
      {"bounds 1000 levels deep",
       testing::lex_ok("/// {a}\nstruct S<T: " + repeat("A<", 1000) + "u8" +
                       repeat(">", 1000) + ", U>(T, U);"),
       "S<T U> unnamed(2)"});
  cases.push_back({"300 parentheses in an array length", deep_array_struct(300),
                   "S named(a)"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parsed parsed(c.tokens, testing::Site::here());
    EXPECT_EQ(summary(parsed), c.summary);
    // The failed comparison above has already been recorded, so this just skips the derive, which
    // needs a parsed value, and goes on with the next case.
    if (!parsed.ok()) continue;
    TokenStream out;
    Status status = glossmark::derive(parsed.value(), out);
    ASSERT_TRUE(status.ok()) << str(status.error().text().view());
    // Looks for a piece of the generated impl header in the printer's spacing, with blanks around
    // `::`. This shows that output was produced for `S`, not that the whole of it is right.
    EXPECT_NE(source_of(out).find(":: core :: fmt :: Display for S"),
              std::string::npos);
  }
}

TEST(Parser, ReportsMalformedDefinitionsAtTheOffendingToken) {
  struct Case {
    const char* source;
    const char* message;
    // The span of the one token to blame. Input that ends at the top level has no such token and
    // uses `kCallSite`; input that ends inside a group uses the span of that group.
    SpanId span;
  };
  // Spans count tokens from 2 in reading order, and a group takes one number before its contents.
  // In `struct S { a u8 }` the tokens are `struct` 2, `S` 3, the braces 4, `a` 5 and `u8` 6, so
  // the missing colon is reported at 6. In `struct S { a: }` the contents run out and the braces,
  // 4, are blamed. In `#[a == b]` the error is at the first `=`, 5, because the `=` joined to it
  // makes it another operator.
  const Case cases[] = {
      {"", "unexpected end of input, expected `struct`, `enum` or `union`",
       kCallSite},
      {"fn f() {}", "expected `struct`, `enum` or `union`", 2},
      {"pub(crate) fn f() {}", "expected `struct`, `enum` or `union`", 5},
      {"struct", "unexpected end of input, expected identifier", kCallSite},
      {"struct 3 {}", "expected identifier", 3},
      {"struct fn {}", "expected identifier", 3},
      {"struct Self {}", "expected identifier", 3},
      {"struct S {} x", "unexpected token after the definition", 5},
      {"struct S { a: T, } ;", "unexpected token after the definition", 9},
      {"struct S; struct T;", "unexpected token after the definition", 5},
      {"struct S { a u8 }", "expected `:`", 6},
      {"struct S { a: }", "unexpected end of input, expected type", 4},
      {"struct S { a: , }", "expected type", 7},
      {"struct S { : u8 }", "expected identifier", 5},
      {"struct S { pub }", "unexpected end of input, expected identifier", 4},
      {"struct S<T U> {}", "expected `,` or `>`", 6},
      {"struct S<T {}", "expected `,` or `>`", 6},
      {"struct S<T", "unexpected end of input, expected `,` or `>`", kCallSite},
      {"struct S<T,", "unexpected end of input, expected `>`", kCallSite},
      {"struct S<3> {}", "expected generic parameter", 5},
      {"struct S<T,,> {}", "expected generic parameter", 7},
      {"struct S<const N> {}", "expected `:`", 7},
      {"struct S<const 3: u8> {}", "expected identifier", 6},
      {"struct S<'a 'b> {}", "expected `,` or `>`", 7},
      {"struct S(u8)", "unexpected end of input, expected `;`", kCallSite},
      {"struct S(u8) where T: Clone {}", "expected `;`", 10},
      {"struct S(,);", "expected type", 5},
      {"struct S(pub);", "unexpected end of input, expected type", 4},
      {"struct S where T {}", "expected `:`", 6},
      {"struct S where T", "unexpected end of input, expected `:`", kCallSite},
      {"struct S<T> where T: Clone",
       "unexpected end of input, expected "
       "`{`, `(` or `;`",
       kCallSite},
      {"struct S<T> where : Clone {}", "expected type", 8},
      {"struct S(pub(crate));", "unexpected end of input, expected type", 4},
      {"struct S = 1;", "expected `{`, `(` or `;`", 4},
      {"enum E { A B }", "expected `,`", 6},
      {"enum E { A = }", "unexpected end of input, expected expression", 4},
      {"enum E { A = , B }", "expected expression", 7},
      {"enum E { A, , }", "expected identifier", 7},
      {"enum E { A(u8) B }", "expected `,`", 8},
      {"enum E;", "expected `{`", 4},
      {"enum E where T: Clone;", "expected `{`", 8},
      {"union U(u8);", "expected `{`", 4},
      {"# struct S;", "expected `[`", 3},
      {"#[] struct S;", "unexpected end of input, expected identifier", 3},
      {"#[a = ] struct S;", "unexpected end of input, expected attribute value",
       3},
      {"#[a(b) c] struct S;", "unexpected token after attribute arguments", 7},
      {"#[a b] struct S;", "expected `(`, `[`, `{`, `=` or `]`", 5},
      {"#[a::] struct S;", "unexpected end of input, expected identifier", 3},
      {"#[3] struct S;", "expected identifier", 4},
      {"#[a == b] struct S;", "expected `(`, `[`, `{`, `=` or `]`", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    testing::Input input(testing::lex_ok(c.source));
    // Calls the parser directly rather than through the `parse_ok` helper of the other tests,
    // because failure is the expected result here and the error itself is examined.
    Result<DeriveInput> parsed = parse_derive_input(input.buffer());
    // An unexpected success has no error to read, so the test has to stop before the comparisons
    // below.
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(str(parsed.error().text().view()), c.message);
    EXPECT_EQ(parsed.error().start, c.span);
    // The start and end are the same span, so an error marks a single token or group and never a
    // stretch of several.
    EXPECT_EQ(parsed.error().end, c.span);
  }
}

// Checks both directions of the lookup: the full list of reserved words is accepted, and words
// close to them are turned down.
TEST(Parser, KnowsTheAlwaysReservedWords) {
  const char* const reserved[] = {
      "Self",     "_",        "abstract", "as",    "become", "box",    "break",
      "const",    "continue", "crate",    "do",    "else",   "enum",   "extern",
      "false",    "final",    "fn",       "for",   "if",     "impl",   "in",
      "let",      "loop",     "macro",    "match", "mod",    "move",   "mut",
      "override", "priv",     "pub",      "ref",   "return", "self",   "static",
      "struct",   "super",    "trait",    "true",  "type",   "typeof", "unsafe",
      "unsized",  "use",      "virtual",  "where", "while",  "yield"};
  // The loop variable hides the helper function `word` inside this loop and the next one.
  for (const char* word : reserved) {
    // The word is streamed into the message, since the condition alone would not tell which one
    // failed.
    EXPECT_TRUE(is_reserved_word(testing::as_str(word))) << word;
  }
  // Edition keywords, contextual words, and prefixes or extensions of
  // reserved words are names.
  const char* const names[] = {
      "async",  "await", "dyn",   "try",   "gen",  "union",  "default",
      "S",      "",      "a",     "ab",    "asy",  "selfs",  "Sel",
      "__",     "_x",    "Self_", "types", "st",   "i",      "mu",
      "where_", "yiel",  "o",     "SELF",  "Type", "crates", "d"};
  // The near misses are chosen around the reserved words: `Sel` and `selfs` are one letter short
  // or long, `SELF` and `Type` differ in case, `__` doubles the reserved `_`, and the empty string
  // must be turned down too. A lookup that compared just a prefix or the length would fail on some
  // of these.
  for (const char* word : names) {
    EXPECT_FALSE(is_reserved_word(testing::as_str(word))) << word;
  }
}
}  // namespace
}  // namespace glossmark::syntax
