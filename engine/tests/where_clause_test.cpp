#include "where_clause.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syntax/error.h"
#include "syntax/printer.h"
#include "syntax/token.h"
#include "test_util.h"

namespace glossmark {
namespace {

using syntax::SpanId;
using syntax::TokenStream;
using syntax::TokenTree;
using testing::lex_ok;
using testing::parse_ok;

constexpr SpanId M = syntax::kMixedSite;

// The implementation's where clause for `source`, as printed in the header.
TokenStream synthesized_clause(const std::string& source) {
  syntax::DeriveInput input = parse_ok(source);
  syntax::WhereClause clause =
      generate_where_clause(input.generics, input.generics.where_clause);
  TokenStream out;
  syntax::print_where_clause_for_impl(clause, out);
  return out;
}

// Rust source in the canonical spacing of generated tokens.
std::string canonical(const std::string& rust) {
  return syntax::to_source(lex_ok(rust));
}

TEST(WhereClause, RequiresDisplayOfEveryTypeParameterWithoutTraitBound) {
  struct Case {
    const char* generics;  // between the name and the braces of `struct S`
    const char* expected;
  };
  const Case cases[] = {
      {"", ""},
      {"<'a, const N: usize>", ""},
      {"<'a> where 'a: 'static", "where 'a: 'static"},
      {"<T>", "where T: ::core::fmt::Display"},
      {"<T = String>", "where T: ::core::fmt::Display"},
      {"<'a, T: 'a, const N: usize>", "where T: ::core::fmt::Display"},
      {"<T: Debug>", ""},
      {"<T: ?Sized>", ""},
      {"<T: Clone + 'static, U>", "where U: ::core::fmt::Display"},
      {"<T> where T: Display", "where T: Display"},
      {"<T> where T: ?Sized", "where T: ?Sized"},
      {"<T> where T: 'static", "where T: 'static + ::core::fmt::Display"},
      {"<'a, T> where T: 'a +", "where T: 'a + ::core::fmt::Display"},
      {"<T> where T:", "where T: ::core::fmt::Display"},
      // The source's `:` and `+` are joint before `,`: they must not glue
      // onto the new `::`.
      {"<T> where T:,", "where T: ::core::fmt::Display,"},
      {"<'a, T> where T: 'a +,", "where T: 'a + ::core::fmt::Display,"},
      {"<'a, 'b, T> where T: 'a, T: 'b",
       "where T: 'a + ::core::fmt::Display, T: 'b"},
      {"<'a, T> where T: 'a, T: Clone", "where T: 'a, T: Clone"},
      {"<T, U> where T: Clone", "where T: Clone, U: ::core::fmt::Display"},
      {"<T, U> where T: Clone,", "where T: Clone, U: ::core::fmt::Display"},
      {"<T> where Vec<T>: Clone",
       "where Vec<T>: Clone, T: ::core::fmt::Display"},
      {"<T: Iterator> where T::Item: Clone", "where T::Item: Clone"},
      {"<T> where T::Item: Clone",
       "where T::Item: Clone, T: ::core::fmt::Display"},
      {"<T> where <T as Tr>::X: Clone",
       "where <T as Tr>::X: Clone, T: ::core::fmt::Display"},
      {"<T> where ::T: Clone", "where ::T: Clone, T: ::core::fmt::Display"},
      {"<T> where r#T: Clone", "where r#T: Clone"},
      {"<T> where String: Clone",
       "where String: Clone, T: ::core::fmt::Display"},
      {"<T> where for<'a> T: Fn(&'a str)", "where for<'a> T: Fn(&'a str)"},
      {"<T> where T: for<'a> Fn(&'a str)", "where T: for<'a> Fn(&'a str)"},
      {"<T, U>", "where T: ::core::fmt::Display, U: ::core::fmt::Display"},
      {"<U, T>", "where U: ::core::fmt::Display, T: ::core::fmt::Display"},
      {"<T, U> where U: 'static",
       "where U: 'static + ::core::fmt::Display, T: ::core::fmt::Display"},
      {" where", ""},
      {"<T> where", "where T: ::core::fmt::Display"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generics);
    EXPECT_EQ(syntax::to_source(synthesized_clause(std::string("struct S") +
                                                   c.generics + " {}")),
              canonical(c.expected));
  }
}

TEST(WhereClause, NewTokensCarryTheirLocations) {
  // Input spans count from 2 in token order: `struct` 2, `S` 3, `<` 4, ...
  struct Case {
    const char* source;
    std::vector<SpanId> spans;
  };
  // `::core::fmt::Display`: the identifiers and the first colon of each
  // `::` at the call site, the second colon at the mixed site.
  const std::vector<SpanId> display = {0, M, 0, 0, M, 0, 0, M, 0};
  auto concat = [](std::vector<SpanId> head, const std::vector<SpanId>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const Case cases[] = {
      // A new clause: `where` and `:` at the call site, `T` at its
      // parameter.
      {"struct S<T> {}", concat({0, 5, 0}, display)},
      // The item's clause keeps its tokens; the added `+` and `,` are new.
      {"struct S<T, U> where T: 'a {}",
       concat(concat(concat({9, 10, 11, 12, 13, 0}, display), {0, 7, 0}),
              display)},
      // After the item's trailing comma nothing is doubled.
      {"struct S<T, U> where U: Clone, {}",
       concat({9, 10, 11, 12, 13, 5, 0}, display)},
      {"struct S<T> where T: Clone, {}", {7, 8, 9, 10, 11}},
      // A bare `where` keeps its own token.
      {"struct S<T> where {}", concat({7, 5, 0}, display)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(syntax::spans_of(synthesized_clause(c.source)), c.spans);
  }
}

TEST(WhereClause, SeesThroughInvisibleGroupsAroundTheBoundedType) {
  struct Case {
    const char* source;  // `X` becomes an invisible group holding `T`
    const char* expected;
  };
  const Case cases[] = {
      {"struct S<T> where X: Clone {}", "where T: Clone"},
      {"struct S<T> where X: 'static {}",
       "where T: 'static + ::core::fmt::Display"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    TokenStream tokens = lex_ok(c.source);
    for (TokenTree& token : tokens) {
      if (token.is_ident("X")) {
        token =
            TokenTree::group(syntax::Delimiter::kNone,
                             {TokenTree::ident("T", token.span)}, token.span);
      }
    }
    auto input = syntax::parse_derive_input(tokens);
    ASSERT_TRUE(input.ok()) << input.error().message;
    syntax::WhereClause clause = generate_where_clause(
        input.value().generics, input.value().generics.where_clause);
    TokenStream out;
    syntax::print_where_clause_for_impl(clause, out);
    EXPECT_EQ(syntax::to_source(out), canonical(c.expected));
  }
}

TEST(WhereClause, ConstraintTableFollowsDeclarationOrder) {
  syntax::DeriveInput input = parse_ok(
      "struct S<'a, T: Clone + 'a, U, V> where U: 'a, V: Debug + Send, "
      "Vec<T>: Copy, T: Sized, String: Clone {}");
  std::vector<const syntax::TypeParam*> params;
  for (const auto& pair : input.generics.params.pairs) {
    if (const auto* p = std::get_if<syntax::TypeParam>(&pair.value.param)) {
      params.push_back(p);
    }
  }
  std::vector<ConstraintEntry> table = extract_trait_constraints_from_source(
      *input.generics.where_clause, params);

  struct Expected {
    const char* ident;
    SpanId span;
    std::vector<std::string> traits;
  };
  const Expected expected[] = {
      {"T", 8, {"Clone", "Sized"}},
      {"U", 15, {}},
      {"V", 17, {"Debug", "Send"}},
  };
  ASSERT_EQ(table.size(), std::size(expected));
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(expected[i].ident);
    EXPECT_EQ(table[i].ident.text, expected[i].ident);
    EXPECT_EQ(table[i].ident.span, expected[i].span);
    std::vector<std::string> traits;
    for (const syntax::TraitBound& bound : table[i].trait_bounds) {
      traits.push_back(bound.path.segments.back().ident.text);
    }
    EXPECT_EQ(traits, expected[i].traits);
  }
}

TEST(WhereClause, JoinPathsBuildsAPathFromNames) {
  struct Case {
    std::vector<std::string> names;
    bool no_leading_colon;
    const char* expected;
    std::vector<SpanId> spans;
  };
  const Case cases[] = {
      {{"core", "fmt", "Display"},
       false,
       "::core::fmt::Display",
       {0, M, 0, 0, M, 0, 0, M, 0}},
      {{"core", "fmt"}, true, "core::fmt", {0, 0, M, 0}},
      {{"Display"}, true, "Display", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    TokenStream out =
        syntax::to_tokens(join_paths(c.names, c.no_leading_colon));
    EXPECT_EQ(syntax::to_source(out), canonical(c.expected));
    EXPECT_EQ(syntax::spans_of(out), c.spans);
  }
}

TEST(WhereClause, JoinPathsRefusesAnEmptyList) {
  try {
    (void)join_paths({}, false);
    ADD_FAILURE() << "expected an abort";
  } catch (const syntax::Abort& abort) {
    EXPECT_EQ(abort.message(), "assertion failed: !name_segments.is_empty()");
  }
}

}  // namespace
}  // namespace glossmark
