/*
 * Checks how generics and where clauses are turned back into tokens for an impl header. Most tests
 * parse a struct definition, print part of it into a fresh TokenStream and compare the text from
 * to_source. Text cannot show whether a token was reused from the source or made during printing,
 * so two tests also compare span ids. The last test builds its nodes by hand, which covers nodes
 * that have no source punctuation to reuse.
 */
#include "syntax/printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syntax/ast.h"
#include "syntax/token.h"
#include "test_util.h"

namespace glossmark::syntax {
namespace {

using testing::parse_ok;

std::string impl_generics(const Generics& generics) {
  TokenStream out;
  print_impl_generics(generics, out);
  return to_source(out);
}

std::string type_generics(const Generics& generics) {
  TokenStream out;
  print_type_generics(generics, out);
  return to_source(out);
}

TEST(Printer, SplitsGenericsIntoImplAndTypeSides) {
  struct Case {
    const char* definition;
    const char* impl_side;
    const char* type_side;
  };
  // Both sides list lifetimes first, whatever the source order, so 'b moves ahead of T in the
  // first case. The impl side keeps attributes, bounds and const types but drops defaults; the
  // type side keeps just the names. Odd but legal forms such as a trailing + or a bare U: survive
  // on the impl side.
  const Case cases[] = {
      {"struct S<'a, T: Clone + 'a = u8, const N: usize = 3, 'b>;",
       "< 'a , 'b , T : Clone + 'a , const N : usize >", "< 'a , 'b , T , N >"},
      {"struct S<#[cfg(x)] T: ?Sized, #[a] 'a: 'b +,>;",
       "< # [a] 'a : 'b +, # [cfg (x)] T : ? Sized >", "< 'a , T >"},
      {"struct S<T: for<'x> Fn(&'x u8) -> u8, U:, V = Vec<T>>(T, U, V);",
       "< T : for < 'x > Fn (& 'x u8) -> u8 , U :, V >", "< T , U , V >"},
      {"struct S<const N: usize = { 1 + 2 }, T>;", "< const N : usize , T >",
       "< N , T >"},
      {"struct S;", "", ""},
      {"struct S<>;", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition);
    DeriveInput input = parse_ok(c.definition);
    EXPECT_EQ(impl_generics(input.generics), c.impl_side);
    EXPECT_EQ(type_generics(input.generics), c.type_side);
  }
}

TEST(Printer, SplitGenericsReuseTheDefinitionsAnglesAndAddCommasAtCallSite) {
  // struct=2 S=3 <=4 '=5 a=6 ,=7 T=8 :=9 Clone=10 +=11 '=12 a=13 ==14 u8=15
  // ,=16 const=17 N=18 :=19 usize=20 ==21 3=22 ,=23 '=24 b=25 >=26 ;=27
  DeriveInput input =
      parse_ok("struct S<'a, T: Clone + 'a = u8, const N: usize = 3, 'b>;");
  TokenStream impl_side;
  print_impl_generics(input.generics, impl_side);
  // Id 0 marks the separating commas, which are new tokens: the source commas 7, 16 and 23 do not
  // reappear. 'b (24, 25) follows 'a (5, 6), and the defaults 14-15 and 21-22 are gone.
  EXPECT_EQ(spans_of(impl_side),
            (std::vector<SpanId>{4, 5, 6, 0, 24, 25, 0, 8, 9, 10, 11, 12, 13, 0,
                                 17, 18, 19, 20, 26}));
  TokenStream type_side;
  print_type_generics(input.generics, type_side);
  // For the const parameter just N (18) remains, without the const keyword (17) or its type (18 is
  // followed directly by the closing angle, 26).
  EXPECT_EQ(spans_of(type_side),
            (std::vector<SpanId>{4, 5, 6, 0, 24, 25, 0, 8, 0, 18, 26}));
  // The source's `>` was glued to `;`; in an impl header it must not glue
  // to whatever follows.
  EXPECT_EQ(impl_side.back().spacing, Spacing::kAlone);
  EXPECT_EQ(type_side.back().spacing, Spacing::kAlone);
}

TEST(Printer, PrintsWhereClausesForImplOnlyWithPredicates) {
  struct Case {
    const char* definition;
    const char* clause;
  };
  const Case cases[] = {
      {"struct S<T> where T: Clone, U: Copy + 'a {}",
       "where T : Clone , U : Copy + 'a"},
      {"struct S<T> where T: Clone, ;", "where T : Clone ,"},
      {"struct S<'a, T> where 'a: 'static, for<'x> &'x T: Tr, {}",
       "where 'a : 'static , for < 'x > & 'x T : Tr ,"},
      {"struct S where {}", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition);
    DeriveInput input = parse_ok(c.definition);
    // A where keyword with no predicates still yields a clause. This must be an ASSERT because the
    // clause is dereferenced below.
    ASSERT_TRUE(input.generics.where_clause);
    TokenStream out;
    print_where_clause_for_impl(*input.generics.where_clause, out);
    EXPECT_EQ(to_source(out), c.clause);
  }
}

TEST(Printer, PrintsNodesBuiltByTheEngine) {
  Generics generics;
  TypeParam param;
  param.ident = TokenTree::ident("T", 7);
  // No angle tokens are set here, so the printer supplies them with span 0, while T keeps its 7.
  generics.params.push_value(GenericParam{param});
  TokenStream printed = to_tokens(generics);
  EXPECT_EQ(to_source(printed), "< T >");
  EXPECT_EQ(spans_of(printed), (std::vector<SpanId>{0, 7, 0}));
  EXPECT_EQ(impl_generics(generics), "< T >");

  TypePredicate predicate;
  predicate.bounded_ty = Type::from_ident(TokenTree::ident("T", 7));
  predicate.colon = TokenTree::punct(':');
  TypeParamBound bound;
  PathSegment segment;
  // The two colons get separate spans, 0 and 1, which show up in that order in the final span
  // list.
  append_path_sep(segment.colons_before, 0, 1);
  segment.ident = TokenTree::ident("Display");
  bound.trait.path.segments.push_back(segment);
  predicate.bounds.push_value(bound);
  WhereClause clause;
  clause.where_token = TokenTree::ident("where");
  TokenStream empty;
  // The where token is set but there are no predicates yet, so nothing may be printed.
  print_where_clause_for_impl(clause, empty);
  EXPECT_TRUE(empty.empty());
  clause.predicates.push_value(WherePredicate{predicate});
  printed = to_tokens(clause);
  EXPECT_EQ(to_source(printed), "where T : :: Display");
  EXPECT_EQ(spans_of(printed), (std::vector<SpanId>{0, 7, 0, 0, 1, 0}));
}

}  // namespace
}  // namespace glossmark::syntax
