/*
 * Checks `pretty_print` from two sides: the exact text it lays out, and whether that text still
 * lexes to the tokens it came from. Inputs are written as source and go through `lex_ok`, so these
 * tests lean on the lexer as well. The round-trip test lexes the printed text again and walks both
 * trees in step, leaving spans out of the comparison.
 */
#include "pretty_print.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tree/lexer.h"

namespace glossmark::tool {
namespace {

using tree::TokenStream;
using tree::TokenTree;

// A failed lex is reported with EXPECT, since ASSERT needs a function returning void, and gives an
// empty stream, so the caller runs on.
TokenStream lex_ok(std::string_view source) {
  auto tokens = tree::lex(source);
  EXPECT_TRUE(tokens.ok()) << tokens.error().message << "\n" << source;
  return tokens.ok() ? std::move(tokens).value() : TokenStream{};
}

// Same tokens, apart from spans; a joint mark before another mark must
// stay joint, or `::` and `=>` would fall apart.
void expect_same_tokens(const TokenStream& printed,
                        const TokenStream& original) {
  // Sizes must match before the loop indexes both streams. Inside a nested group a failed ASSERT
  // leaves only that call, and the outer loop goes on.
  ASSERT_EQ(printed.size(), original.size());
  for (std::size_t i = 0; i < original.size(); ++i) {
    const TokenTree& a = printed[i];
    const TokenTree& b = original[i];
    ASSERT_EQ(a.kind, b.kind) << i;
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.raw, b.raw);
    EXPECT_EQ(a.delimiter, b.delimiter);
    // Only one direction is checked: `=>` must come back with a joint `=`, while `& & g` may come
    // back as `&&`. A lifetime's quote is joint too, but a name follows it, so it is exempt.
    bool glued = b.spacing == tree::Spacing::kJoint &&
                 i + 1 < original.size() && original[i + 1].is_punct();
    if (glued) {
      EXPECT_EQ(a.spacing, tree::Spacing::kJoint) << b.text;
    }
    expect_same_tokens(a.children, b.children);
  }
}

constexpr const char* kEnumExpansion =
    "#[allow(non_upper_case_globals)] const _: () = { impl<'a, T: ?Sized> "
    "::core::fmt::Display for E<'a, T> where T: 'a + ::core::fmt::Display, "
    "{ fn fmt(&self, formatter: &mut ::core::fmt::Formatter) -> "
    "::core::fmt::Result { #[allow(unused_variables)] match self { "
    "Self::A(_0) => { write!(formatter, \"p\")?; write!(formatter, \"a {}\", "
    "_0) }, Self::B { x } => { write!(formatter, \"b\") }, } } } };";

TEST(PrettyPrint, LaysOutStatementsAndBlocksOnTheirOwnLines) {
  EXPECT_EQ(pretty_print(lex_ok(kEnumExpansion)),
            "#[allow(non_upper_case_globals)]\n"
            "const _: () = {\n"
            "    impl<'a, T: ?Sized> ::core::fmt::Display for E<'a, T>\n"
            "    where\n"
            "        T: 'a + ::core::fmt::Display,\n"
            "    {\n"
            "        fn fmt(&self, formatter: &mut ::core::fmt::Formatter) -> "
            "::core::fmt::Result {\n"
            "            #[allow(unused_variables)]\n"
            "            match self {\n"
            "                Self::A(_0) => {\n"
            "                    write!(formatter, \"p\")?;\n"
            "                    write!(formatter, \"a {}\", _0)\n"
            "                },\n"
            "                Self::B { x } => { write!(formatter, \"b\") },\n"
            "            }\n"
            "        }\n"
            "    }\n"
            "};\n");
}

TEST(PrettyPrint, SpacesTokensWithinALine) {
  const char* const kLines[] = {
      "let v = <T as Trait>::Item::new(&x, *y, -1, !z)?.len();",
      "impl<T> ::core::fmt::Display for A<T> {}",
      "impl<const N: usize> ::core::fmt::Display for A<{ N }> {}",
      "pub(crate) struct A(pub u8, Vec<Vec<u8>>, [u8; 3]);",
      "let x = vec![1, 2]; let Self { a, b } = self;",
      "#![allow(x)]",
      "let f: fn(&'static str) -> Option<&mut dyn Fn() -> u8>;",
      "let r#type = 'r#fn;",
  };
  for (std::string_view line : kLines) {
    SCOPED_TRACE(line);
    std::string printed = pretty_print(lex_ok(line));
    // Line breaks become single spaces and the last one is dropped, so two statements printed on
    // two lines still equal their one-line source. Indentation would remain as extra spaces and
    // fail.
    std::string one_line = printed;
    for (char& c : one_line) {
      if (c == '\n') c = ' ';
    }
    while (!one_line.empty() && one_line.back() == ' ') one_line.pop_back();
    EXPECT_EQ(one_line, line);
  }
}

TEST(PrettyPrint, PrintsSourceThatLexesToTheSameTokens) {
  // Spaced marks must not merge: `1 . 0` printed as `1.0` would lex as one literal, leaving three
  // tokens in the brackets instead of five.
  const char* const kSources[] = {
      kEnumExpansion,
      "x::<a>>=b; a->b=>c..=d ..e; &&x || y; 'a: loop { break 'a; }",
      "fn f() { if a { b } else if c { d; } else { e } }",
      "#[doc = r#\"a \"b\"\"#] struct S where for<'a> &'a T: X<'a>, { }",
      "[u8; 1 . 0]; e . . f; & & g",
      // A lifetime named like a keyword stays one lifetime.
      "struct S<'where> where T: 'where, U: 'where { }",
  };
  for (std::string_view source : kSources) {
    SCOPED_TRACE(source);
    TokenStream original = lex_ok(source);
    std::string printed = pretty_print(original);
    SCOPED_TRACE(printed);
    expect_same_tokens(lex_ok(printed), original);
  }
}

TEST(PrettyPrint, PrintsInvisibleGroupsAsTheirContents) {
  TokenStream tokens = lex_ok("let x: ;");
  // Index 3 is just before the `;`. The group is built by hand because the lexer makes groups only
  // for parentheses, brackets and braces.
  tokens.insert(tokens.begin() + 3,
                TokenTree::group(tree::Delimiter::kNone, lex_ok("Vec<u8>")));
  EXPECT_EQ(pretty_print(tokens), "let x: Vec<u8>;\n");
}

}  // namespace
}  // namespace glossmark::tool
