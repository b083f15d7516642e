#include "derive_sites.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tree/lexer.h"

namespace glossmark::tool {
namespace {

tree::TokenStream lex_ok(std::string_view source) {
  auto tokens = tree::lex(source);
  EXPECT_TRUE(tokens.ok()) << tokens.error().message;
  return tokens.ok() ? std::move(tokens).value() : tree::TokenStream{};
}

std::vector<std::string> names_of(const std::vector<DeriveSite>& sites) {
  std::vector<std::string> names;
  for (const DeriveSite& site : sites) names.push_back(site.name);
  return names;
}

// Items of every kind stand between the derives, each of which must end
// where it really ends for the next one to be seen.
TEST(DeriveSites, FindsTheDerivesBetweenItemsOfEveryKind) {
  tree::TokenStream file = lex_ok(R"(
    #![allow(dead_code)]
    use a::{b, c};
    const X: S = S { a: 1 };
    static Y: [u8; 2] = [1, 2];
    type Z = Vec<u8>;
    extern crate core;
    fn f<F: Fn() -> u8>() -> Vec<Vec<u8>> where F: Copy { }
    const fn g() {}
    impl<T> A for B<T> where T: C<{ 1 }> { fn h() {} }
    macro_rules! m { () => {} }
    m!(x);
    m! { y }
    #[derive(Display)] struct A;
    #[derive(Debug)] struct NotMe;
    pub(crate) mod outer {
        mod inner { #[derive(glossmark::Display)] pub enum B {} }
        mod elsewhere;
    }
    #[derive(Clone)] #[derive(::glossmark::Display, Debug)] union U { a: u8 }
    #[derive(Display)] struct Generic<F: Fn() -> u8, const N: usize = { 3 }>(F);
    #[derive(Display, Display)] struct Twice;
    struct Display;
    #[derive(Display)] pub(in crate::a) struct r#Raw;
  )");
  std::vector<std::string> expected = {"A",     "B",     "U",    "Generic",
                                       "Twice", "Twice", "r#Raw"};
  EXPECT_EQ(names_of(find_display_derives(file)), expected);
}

TEST(DeriveSites, CutsOnlyTheInvokingDeriveAttribute) {
  tree::TokenStream file = lex_ok(
      "/// doc\n#[derive(Debug, Display)]\n#[derive(Clone)]\n"
      "#[glossmark(\"x\")]\npub struct A<T> where T: X { t: T }\nfn after() "
      "{}");
  std::vector<DeriveSite> sites = find_display_derives(file);
  ASSERT_EQ(sites.size(), 1u);
  std::string expected = tree::to_source(
      lex_ok("#[doc = r\" doc\"] #[derive(Clone)] #[glossmark(\"x\")] "
             "pub struct A<T> where T: X { t: T }"));
  EXPECT_EQ(tree::to_source(sites[0].input), expected);
  // The tokens keep their spans from the file: the doc comment is the
  // file's first token, the `Display` path its eighth.
  EXPECT_EQ(sites[0].input.front().span, tree::kFirstInputSpan);
  EXPECT_EQ(sites[0].call_site, tree::kFirstInputSpan + 7);
}

}  // namespace
}  // namespace glossmark::tool
