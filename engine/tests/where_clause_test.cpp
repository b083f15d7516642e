#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syntax/error.h"
#include "syntax/parse.h"
#include "syntax/tokens.h"
#include "test_util.h"
#include "where_clause_steps.h"

namespace glossmark {
namespace {

using syntax::SpanId;
using syntax::TokenStream;
using testing::canonical;
using testing::parse_ok;
using testing::Parsed;
using testing::source_of;

constexpr SpanId M = syntax::kMixedSite;

// The implementation's where clause for a parsed definition.
TokenStream synthesized_clause(const Parsed& parsed) {
  TokenStream out;
  if (!parsed.ok()) return out;
  generate_where_clause(parsed.value()).emit_tokens(out);
  return out;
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
      {"<T: use<'a>>", "where T: ::core::fmt::Display"},
      {"<T: Clone + 'static, U>", "where U: ::core::fmt::Display"},
      {"<T> where T: Display", "where T: Display"},
      {"<T> where T: ?Sized", "where T: ?Sized"},
      {"<T> where T: 'static", "where T: 'static + ::core::fmt::Display"},
      {"<T: Clone> where T: 'static", "where T: 'static"},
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
      {"<r#T> where T: Clone", "where T: Clone"},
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
      // `->` in a bound ends no list: the `>` is the arrow's.
      {"<F: Fn() -> u8, T>", "where T: ::core::fmt::Display"},
      {"<F: FnOnce(u8) -> Vec<u8> + Send, T>", "where T: ::core::fmt::Display"},
      {"<F, T> where F: Fn(T) -> T, T: 'static",
       "where F: Fn(T) -> T, T: 'static + ::core::fmt::Display"},
      {"<F> where F: Fn() -> u8 + 'static", "where F: Fn() -> u8 + 'static"},
      {"<F, T> where F: Fn() -> <T as Tr>::X",
       "where F: Fn() -> <T as Tr>::X, T: ::core::fmt::Display"},
      // A repeated name counts as one parameter.
      {"<T: Clone, T>", "where T: ::core::fmt::Display"},
      {"<T, T: Clone>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generics);
    EXPECT_EQ(source_of(synthesized_clause(
                  parse_ok(std::string("struct S") + c.generics + " {}"))),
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
    // Reserved first: in an optimised build, GCC 11 takes the growing insert
    // for an overflow (-Wstringop-overflow).
    head.reserve(head.size() + tail.size());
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
    EXPECT_EQ(testing::spans_of(synthesized_clause(parse_ok(c.source))),
              c.spans);
  }
}

TEST(WhereClause, SeesThroughInvisibleGroups) {
  struct Case {
    const char* source;
    const char* expected;
  };
  const Case cases[] = {
      // A bounded type in a group (`$t:ty`) is a group type, not the bare
      // `T`: it leaves `T` unconstrained and never takes the Display bound.
      {"struct S<T> where __none__(T): Clone {}",
       "where T: Clone, T: ::core::fmt::Display"},
      {"struct S<T> where __none__(T): 'static {}",
       "where T: 'static, T: ::core::fmt::Display"},
      {"struct S<T> where __none__(T): Clone, T: 'static {}",
       "where T: Clone, T: 'static + ::core::fmt::Display"},
      {"struct S<T> where __none__(Vec<T>): Clone {}",
       "where Vec<T> : Clone, T: ::core::fmt::Display"},
      // A bound in a group (`$b:path`, `$l:lifetime`) is what it holds.
      {"struct S<T> where T: __none__(Clone) {}", "where T: Clone"},
      {"struct S<T> where T: __none__('static) {}",
       "where T: 'static + ::core::fmt::Display"},
      {"struct S<T: __none__(Clone)> {}", ""},
      {"struct S<'a, T: __none__('a)> {}", "where T: ::core::fmt::Display"},
      {"struct S<__none__(T)> {}", "where T: ::core::fmt::Display"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(
        source_of(synthesized_clause(testing::parse_invisible_ok(c.source))),
        canonical(c.expected));
  }
}

// An invisible group is one whole piece of a type or bound: what it holds
// never ends a predicate or a parameter, so the parts of the definition
// that are copied to the output are always whole tokens. A predicate or a
// parameter list cut in two by a group is refused; no macro fragment is one.
TEST(WhereClause, NeverEndsARangeInsideAnInvisibleGroup) {
  const char* cases[] = {
      "struct S<T> where __none__(T: Clone) {}",
      "struct S<T, U> where T: __none__(Clone { a: T })",
      "struct S<T: __none__(Clone> where T: Copy) { a: T }",
      // The group holds the start of the parameter list and of `T`.
      "struct S __none__(<'a, T: Clone) + Copy> { a: T }",
      // The group starts with `T` and holds `U` too.
      "struct S<'a, __none__(T: Clone, U)> { a: T }",
      // The group ends inside `T`'s default.
      "struct S<__none__(T: Clone = u8 +), U> { a: T }",
  };
  for (const char* source : cases) {
    SCOPED_TRACE(source);
    testing::Input input(testing::lex_with_invisible(source));
    syntax::Result<syntax::DeriveInput> parsed =
        syntax::parse_derive_input(input.buffer());
    EXPECT_FALSE(parsed.ok());
  }
}

TEST(WhereClause, ConstraintTableFollowsDeclarationOrder) {
  struct Case {
    const char* source;
    std::vector<uint32_t> table;
  };
  const Case cases[] = {
      {"struct S<'a, T: Clone + 'a, U, V, const N: usize> where U: 'a, "
       "V: Debug + Send, Vec<T>: Copy, T: Sized, String: Clone {}",
       {kRepeated, 2, 0, 2, kRepeated}},
      // A repeated name is one entry, the first, with the last
      // parameter's bounds; predicates on the name count there.
      {"struct S<T: A + B, U, T: C> where T: D {}", {2, 0, kRepeated}},
      {"struct S<T, r#T: A> where r#T: B {}", {2, kRepeated}},
      {"struct S<T: 'a + ?Sized + use<T>> {}", {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Parsed parsed = parse_ok(c.source);
    ASSERT_TRUE(parsed.ok());
    ImplWhereClause clause = generate_where_clause(parsed.value());
    syntax::Vec<uint32_t> table = extract_trait_constraints_from_source(clause);
    EXPECT_EQ(std::vector<uint32_t>(table.begin(), table.end()), c.table);
  }
}

TEST(WhereClause, StepsBuildPredicatesFromParameterIdentifiers) {
  // `struct` 2, `S` 3, `<` 4, `T` 5.
  Parsed parsed = parse_ok("struct S<T> {}");
  ASSERT_TRUE(parsed.ok());
  const uint32_t t = parsed.value().param_list[0].ident;
  ASSERT_EQ(parsed.text_of(t), "T");

  ImplWhereClause clause = new_empty_where_clause(parsed.value());
  EXPECT_FALSE(clause.has_predicates());
  TokenStream empty;
  clause.emit_tokens(empty);
  EXPECT_TRUE(empty.empty());

  TypePredicate bare = new_empty_where_type_predicate(t);
  append_where_clause_type_predicate(clause, bare);
  TypePredicate with_display = new_empty_where_type_predicate(t);
  add_display_constraint_to_type_predicate(with_display);
  append_where_clause_type_predicate(clause, with_display);
  TokenStream out;
  clause.emit_tokens(out);
  EXPECT_EQ(source_of(out), canonical("where T: , T: ::core::fmt::Display"));
  EXPECT_EQ(testing::spans_of(out),
            (std::vector<SpanId>{0, 5, 0, 0, 5, 0, 0, M, 0, 0, M, 0, 0, M, 0}));

  // Asking twice for the same parameter marks the first predicate again.
  Parsed own = parse_ok("struct S<T> where T: 'static, T: 'a {}");
  ASSERT_TRUE(own.ok());
  ImplWhereClause twice = generate_where_clause(own.value());
  ensure_display_in_where_clause_for_type(twice,
                                          own.value().param_list[0].ident);
  TokenStream twice_out;
  twice.emit_tokens(twice_out);
  EXPECT_EQ(source_of(twice_out),
            canonical("where T: 'static + ::core::fmt::Display, T: 'a"));
}

TEST(WhereClause, JoinPathsBuildsAPathFromNames) {
  struct Case {
    std::vector<syntax::Str> names;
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
      {{"Display"}, false, "::Display", {0, M, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    TokenStream out;
    join_paths({c.names.data(), static_cast<uint32_t>(c.names.size())},
               c.no_leading_colon, out);
    EXPECT_EQ(source_of(out), canonical(c.expected));
    EXPECT_EQ(testing::spans_of(out), c.spans);
  }
}

TEST(WhereClause, JoinPathsRefusesAnEmptyList) {
  TokenStream out;
  EXPECT_EQ(testing::abort_message_of([&] {
              join_paths({nullptr, 0}, false, out);
            }),
            "assertion failed: !name_segments.is_empty()");
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace glossmark
