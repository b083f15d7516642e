#include "expand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "pretty_print.h"
#include "syntax/error.h"
#include "syntax/parse.h"
#include "syntax/tokens.h"
#include "test_util.h"

namespace glossmark {
namespace {

using syntax::SpanId;
using syntax::TokenStream;
using testing::canonical;
using testing::parse_ok;
using testing::Parsed;
using testing::Site;
using testing::source_of;
using testing::spanned;

// An implementation of `Display` in canonical spacing: `header` is
// everything ahead of its braces, `body` the inside of `fmt`.
std::string implementation(const std::string& header, const std::string& body) {
  // The joined text goes through `canonical` as a whole, so that the cases can be written in
  // ordinary Rust spacing and still equal what `source_of` prints.
  return canonical(header +
                   " { fn fmt(&self, formatter: &mut ::core::fmt::Formatter) "
                   "-> ::core::fmt::Result { " +
                   body + " } }");
}

// The derive's whole output for the definition `parsed`; an error fails the
// calling test and gives nothing.
TokenStream derive_ok(const Parsed& parsed, Site site = Site::here()) {
  TokenStream out;
  // A source that did not parse ends here with an empty stream and no second failure, so callers
  // must cope with empty output.
  if (!parsed.ok()) return out;
  syntax::Status status = derive(parsed.value(), out);
  if (!status.ok()) {
    ADD_FAILURE_AT(site.file, site.line)
        << "derive failed: " << testing::str(status.error().text().view());
    // A new stream instead of `out`, so that a failed derive gives nothing even if tokens had been
    // appended.
    return TokenStream();
  }
  return out;
}

TokenStream derive_ok(const std::string& source, Site site = Site::here()) {
  // The same site goes to both steps, which keeps a failure in either one at the caller's line.
  return derive_ok(parse_ok(source, site), site);
}

// The derive's error for `source`; success fails the calling test.
syntax::Error derive_error(const std::string& source,
                           Site site = Site::here()) {
  Parsed parsed = parse_ok(source, site);
  // The caller's checks still run after this, but on a default error that did not come from the
  // derive.
  if (!parsed.ok()) return syntax::Error();
  TokenStream out;
  syntax::Status status = derive(parsed.value(), out);
  if (status.ok()) {
    ADD_FAILURE_AT(site.file, site.line)
        << "derive succeeded: " << source_of(out, site);
    return syntax::Error();
  }
  // An error must leave the stream as it was, here empty; half an expansion beside an error would
  // otherwise go unnoticed.
  if (!out.empty()) {
    ADD_FAILURE_AT(site.file, site.line)
        << "an error appended tokens: " << source_of(out, site);
  }
  return syntax::moved(status.error());
}

// Index of the wrapper's brace group: `#`, `[..]`, `const`, `_`, `:`,
// `()`, `=`, then the braces.
constexpr uint32_t kWrapperBodyPosition = 7;

// The implementation alone, without the wrapper around it.
TokenStream implementation_ok(const std::string& source,
                              Site site = Site::here()) {
  TokenStream out = derive_ok(source, site);
  syntax::TokenBuffer view = out.view();
  uint32_t index = 0;
  uint32_t position = 0;
  // `position` counts whole tokens and `index` counts records, where a group is followed by its
  // contents; `after` steps over both. In the expected wrapper the braces are token 7 but record
  // 18, because `[..]` alone holds eleven further records.
  for (; index < view.size && position < kWrapperBodyPosition; ++position) {
    index = view.after(index);
  }
  // The size is tested first because the walk can stop at the end of a short or empty stream. Past
  // the braces exactly one more token may follow, the place of the `;`, so surplus output fails
  // here too.
  if (index >= view.size || !view.is_group(index, syntax::Delimiter::kBrace) ||
      view.after(view.after(index)) != view.size) {
    ADD_FAILURE_AT(site.file, site.line)
        << "no output wrapper: " << source_of(out, site);
    return TokenStream();
  }
  TokenStream inside;
  // `index + 1` is the first record inside the braces and `after(index)` the one past the last.
  // The brace record itself stays out, and empty braces give an empty range.
  inside.copy(view, index + 1, view.after(index));
  return inside;
}

// Written in the spacing of `source_of`, because tests compare it directly and one of them
// replaces its `{}` with a filled body.
constexpr const char* kEmptyWrapper =
    "# [allow (non_upper_case_globals , unused_attributes , "
    "unused_qualifications , deprecated , single_use_lifetimes)] const _ : () "
    "= {} ;";

TEST(Derive, RefusesUnionsOverTheWholeDefinition) {
  struct Case {
    const char* source;
    SpanId start;
    SpanId end;
  };
  // The range begins at the first attribute or doc comment, not at `union`, and ends at the
  // location of the brace group, not of its contents. In the first case `union` is 2, `U` 3 and
  // the braces 4, so the end is 4 although the fields inside count on from 5.
  const Case cases[] = {
      {"union U { a: u8 }", 2, 4},
      {"#[repr(C)]\npub union U { a: u8, b: u16 }", 2, 10},
      {"/// Doc\nunion U<T> { a: T }", 2, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    syntax::Error error = derive_error(c.source);
    EXPECT_EQ(testing::str(error.text().view()), "Unions are not supported");
    EXPECT_EQ(error.start, c.start);
    EXPECT_EQ(error.end, c.end);
  }
}

TEST(Derive, StructWithoutMessageGetsTheEmptyWrapper) {
  // A struct without a message is no error: the wrapper comes out with nothing in it. The second
  // source shows that attributes which carry no message do not change that.
  const char* const sources[] = {
      "struct S;",
      "#[ignore_extra_doc_attributes]\n#[derive(Debug)]\nstruct S<T>(T);",
      "pub struct S { a: u8 }",
  };
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    TokenStream out = derive_ok(source);
    EXPECT_EQ(source_of(out), kEmptyWrapper);
    for (SpanId span : testing::spans_of(out)) EXPECT_EQ(span, 0u);
  }
}

TEST(Derive, WrapsTheImplementationAtTheCallSite) {
  const std::string source = "/// Hi\nstruct S;";
  Parsed parsed = parse_ok(source);
  ASSERT_TRUE(parsed.ok());
  // Calling `impl_struct` directly gives the implementation without a wrapper, as the reference
  // for what `derive` must embed with text and locations unchanged.
  TokenStream implementation;
  ASSERT_TRUE(impl_struct(parsed.value(), implementation).ok());
  ASSERT_FALSE(implementation.empty());

  EXPECT_EQ(spanned(implementation_ok(source)), spanned(implementation));
  // The wrapper around it: every token at the call site.
  TokenStream out = derive_ok(parsed);
  std::string printed = source_of(out);
  const std::string inside = source_of(implementation);
  ASSERT_NE(printed.find(inside), std::string::npos) << printed;
  // Filled braces print with a space on each side of their contents and empty ones as `{}`.
  // Cutting from one character before the contents to one after them takes both spaces along, so
  // the rest can equal the empty wrapper.
  printed.replace(printed.find(inside) - 1, inside.size() + 2, "");
  EXPECT_EQ(printed, kEmptyWrapper);
  // Every wrapper token at the call site, the implementation's as they were.
  std::vector<SpanId> spans = testing::spans_of(out);
  // Both sizes are unsigned, so without this check the subtraction below could wrap around and the
  // loop would run far past the end.
  ASSERT_GT(spans.size(), implementation.size());
  // There is one span per record. The final 1 is the closing `;`, so `ahead` covers everything up
  // to and including the opening of the braces: 19 records for the expected wrapper, which has 20
  // in all.
  const std::size_t ahead = spans.size() - implementation.size() - 1;
  for (std::size_t i = 0; i < ahead; ++i) EXPECT_EQ(spans[i], 0u) << i;
  EXPECT_EQ(spans.back(), 0u);
  EXPECT_EQ(std::vector<SpanId>(spans.begin() + static_cast<long>(ahead),
                                spans.end() - 1),
            testing::spans_of(implementation));
}

// Every mark of `tokens` made to stand alone.
void drop_spacing(tree::TokenStream& tokens) {
  for (tree::TokenTree& token : tokens) {
    token.spacing = tree::Spacing::kAlone;
    drop_spacing(token.children);
  }
}

// `tokens` in the canonical spacing, every mark printed as if alone.
std::string source_without_spacing(tree::TokenStream tokens) {
  drop_spacing(tokens);
  return tree::to_source(tokens);
}

// Each NAME.rs in the data directory expands, through the C entry, to
// exactly NAME.expanded: the tokens laid out by the tools' pretty printer,
// a line per statement, so that a diff names the line that changed. The
// layout must read back as the same tokens, so the file pins every one;
// it shows their spacing only where marks join (`::`, `->`), which the
// tests of each construct pin. With GLOSSMARK_UPDATE_GOLDEN=1 in the
// environment of this run the expected files are rewritten instead, for review.
TEST(Derive, MatchesTheGoldenExpansions) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(GLOSSMARK_TEST_DATA_DIR) / "expand";
  const char* update_env = std::getenv("GLOSSMARK_UPDATE_GOLDEN");
  const bool update = update_env != nullptr && std::string(update_env) == "1";

  std::vector<fs::path> sources;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".rs") sources.push_back(entry.path());
  }
  std::sort(sources.begin(), sources.end());
  ASSERT_FALSE(sources.empty()) << "no golden sources in " << dir;

  for (const fs::path& source_path : sources) {
    SCOPED_TRACE(source_path.filename().string());
    std::ifstream source_file(source_path);
    std::stringstream source;
    source << source_file.rdbuf();
    testing::Input input(testing::lex_ok(source.str()));
    glossmark_result result =
        glossmark_v1_derive(input.records().data(), input.records().size(),
                            input.text().data(), input.text().size());
    std::string actual;
    if (result.status == GLOSSMARK_STATUS_ABORT) {
      actual = "abort: " + std::string(result.text, result.text_len) + "\n";
    } else {
      syntax::TokenBuffer answer{
          result.tokens, static_cast<uint32_t>(result.token_count), result.text,
          static_cast<uint32_t>(result.text_len)};
      tree::TokenStream tokens = testing::tree_of(answer);
      actual = tool::pretty_print(tokens);
      EXPECT_EQ(source_without_spacing(testing::lex_ok(actual)),
                source_without_spacing(tokens))
          << "the layout reads back as other tokens";
    }
    glossmark_v1_free(&result);

    fs::path expanded_path = source_path;
    expanded_path.replace_extension(".expanded");
    std::ifstream expanded_file(expanded_path);
    std::stringstream expected;
    if (expanded_file.good()) expected << expanded_file.rdbuf();
    if (update) {
      if (actual != expected.str()) {
        std::ofstream(expanded_path) << actual;
        std::cerr << "rewrote " << expanded_path << "\n";
      }
      continue;
    }
    ASSERT_TRUE(expanded_file.good()) << "missing " << expanded_path;
    EXPECT_EQ(actual, expected.str());
  }
}

constexpr const char* kStructHeader = "impl ::core::fmt::Display for S";

// The pattern follows the shape of the struct: names in braces, `_0`, `_1` and so on in
// parentheses, and `_` for a unit struct. Every field is bound, used or not, which is why the
// `let` carries `allow(unused_variables)`. For `{0} and {2:?}` on three fields, `_1` is bound as
// well although just `_0` and `_2` reach the write call.
TEST(StructExpansion, BindsEveryFieldBeforeTheWriteCall) {
  struct Case {
    const char* source;
    const char* header;
    const char* body;
  };
  // Two rules are easy to miss in these cases. `U` in `W` gets a `Display` predicate although the
  // message never uses it, while `T: Debug` and `U: Clone` in the next case get none: a trait
  // bound suppresses it, a lifetime bound such as `T: 'a` does not. And `*self` depends on
  // `packed` inside `repr`, alone or in a list; a separate `#[packed]` attribute leaves `self` as
  // it is.
  const Case cases[] = {
      {"/// Hi {a}\nstruct S { a: u8, b: u8 }", kStructHeader,
       "#[allow(unused_variables)] let Self { a, b } = self; "
       "write!(formatter, \"Hi {}\", a)"},
      {"/// {0} and {2:?}\nstruct S(u8, u8, u8);", kStructHeader,
       "#[allow(unused_variables)] let Self(_0, _1, _2) = self; "
       "write!(formatter, \"{} and {:?}\", _0, _2)"},
      {"/// Hi\nstruct S;", kStructHeader,
       "#[allow(unused_variables)] let _ = self; write!(formatter, \"Hi\")"},
      {"/// Hi\nstruct S {}", kStructHeader,
       "#[allow(unused_variables)] let Self {} = self; "
       "write!(formatter, \"Hi\")"},
      {"/// Hi\nstruct S();", kStructHeader,
       "#[allow(unused_variables)] let Self() = self; "
       "write!(formatter, \"Hi\")"},
      {"#[glossmark(\"Over {a}\")]\npub(crate) struct S { pub a: u8 }",
       kStructHeader,
       "#[allow(unused_variables)] let Self { a } = self; "
       "write!(formatter, \"Over {}\", a)"},
      {"/// Kind\nstruct S { r#type: u8 }", kStructHeader,
       "#[allow(unused_variables)] let Self { r#type } = self; "
       "write!(formatter, \"Kind\")"},
      // Words that are keywords in the derive's edition but plain names in
      // an older one are bound raw, and the shorthand names them raw too.
      {"/// {dyn} {async} {r#type}\nstruct S { dyn: u8, async: u8, "
       "r#type: u8, try: u8 }",
       kStructHeader,
       "#[allow(unused_variables)] let Self { r#dyn, r#async, r#type, r#try } "
       "= self; write!(formatter, \"{} {} {}\", r#dyn, r#async, r#type)"},
      {"/// {0}\nstruct W<'a, T: 'a, U = u8>(&'a T, U);",
       "impl<'a, T: 'a, U> ::core::fmt::Display for W<'a, T, U> "
       "where T: ::core::fmt::Display, U: ::core::fmt::Display",
       "#[allow(unused_variables)] let Self(_0, _1) = self; "
       "write!(formatter, \"{}\", _0)"},
      {"/// x\nstruct S<T: Debug, U> where U: Clone { t: T, u: U }",
       "impl<T: Debug, U> ::core::fmt::Display for S<T, U> where U: Clone",
       "#[allow(unused_variables)] let Self { t, u } = self; "
       "write!(formatter, \"x\")"},
      // A default value is not part of the pattern.
      {"/// {a}\nstruct S { a: u8 = 1, b: Vec<u8> = Vec::new() }",
       kStructHeader,
       "#[allow(unused_variables)] let Self { a, b } = self; "
       "write!(formatter, \"{}\", a)"},
      // A packed struct's fields are copied: no reference to them may exist.
      {"/// {a}\n#[repr(packed)]\nstruct S { a: u32, b: u8 }", kStructHeader,
       "#[allow(unused_variables)] let Self { a, b } = *self; "
       "write!(formatter, \"{}\", a)"},
      {"/// Hi\n#[derive(Clone)]\n#[repr(C, packed(2))]\nstruct S(u32);",
       kStructHeader,
       "#[allow(unused_variables)] let Self(_0) = *self; "
       "write!(formatter, \"Hi\")"},
      {"/// Hi\n#[repr(C, align(8))]\n#[packed]\nstruct S(u32);", kStructHeader,
       "#[allow(unused_variables)] let Self(_0) = self; "
       "write!(formatter, \"Hi\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(source_of(implementation_ok(c.source)),
              implementation(c.header, c.body));
  }
}

TEST(StructExpansion, SplitsGenericsIntoImplAndTypeSides) {
  // The impl side keeps attributes and bounds, drops defaults and puts
  // lifetimes first; the type side names the parameters only, a const one
  // in braces, which no type of the same name can take for itself.
  struct Case {
    const char* definition;  // after `/// m\nstruct S`
    const char* header;
  };
  // In the first case the source order `'a, T, N, 'b` becomes `'a, 'b, T, N`, on both sides alike.
  // `?Sized` counts as a bound, so its `T` gets no `Display` predicate, whereas the empty bound
  // list of `U:` does not count. `V: 'static` in a where clause has `Display` added to that same
  // predicate. Empty angles vanish from both sides.
  const Case cases[] = {
      {"<'a, T: Clone + 'a = u8, const N: usize = 3, 'b>(&'a T);",
       "impl<'a, 'b, T: Clone + 'a, const N: usize> ::core::fmt::Display "
       "for S<'a, 'b, T, { N }>"},
      {"<#[cfg(x)] T: ?Sized, #[a] 'a: 'b +,>(&'a T);",
       "impl< #[a] 'a: 'b +, #[cfg(x)] T: ?Sized> ::core::fmt::Display "
       "for S<'a, T>"},
      {"<T: for<'x> Fn(&'x u8) -> u8, U:, V = Vec<T>>(T, U, V);",
       "impl<T: for<'x> Fn(&'x u8) -> u8, U:, V> ::core::fmt::Display "
       "for S<T, U, V> where U: ::core::fmt::Display, "
       "V: ::core::fmt::Display"},
      {"<const N: usize = { 1 + 2 }, T: Tr>;",
       "impl<const N: usize, T: Tr> ::core::fmt::Display for S<{ N }, T>"},
      // A default written right after the bound's `>` is dropped too.
      {"<T: Into<u8>=u8, U: A<B<u8>>=u8, V = u8> where V: 'static;",
       "impl<T: Into<u8>, U: A<B<u8>>, V> ::core::fmt::Display for S<T, U, V> "
       "where V: 'static + ::core::fmt::Display"},
      {"<>;", kStructHeader},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition);
    std::string source = std::string("/// m\nstruct S") + c.definition;
    std::string out = source_of(implementation_ok(source));
    std::string header = canonical(c.header);
    // The cut looks for the brace together with `fn fmt`, because a const parameter puts braces
    // such as `{ N }` into the header itself. If the text is not found, `find` gives `npos`, the
    // whole output is kept and the comparison fails with all of it shown.
    EXPECT_EQ(out.substr(0, out.find(" { fn fmt")), header);
  }
}

TEST(StructExpansion, CopiesInvisibleGroupsWhole) {
  // Fragments of a macro_rules! expansion: the names, parameters and
  // bounds come in invisible groups, which the output keeps around the
  // same tokens.
  Parsed parsed = testing::parse_invisible_ok(
      "#[doc = __none__(\"{a}\")] __none__(pub) struct __none__(S)<"
      "__none__('a), __none__(T): __none__(Clone), U: __none__('a)> "
      "where __none__(U): __none__(Copy) { __none__(a): __none__(&'a T), "
      "b: U }");
  // The source has been parsed already, with its `__none__(..)` groups, so this takes the overload
  // for a definition; the overload for strings would parse it the ordinary way.
  TokenStream out = derive_ok(parsed);
  EXPECT_EQ(
      source_of(out),
      std::string(kEmptyWrapper)
          .replace(
              std::string(kEmptyWrapper).find("{}"), 2,
              "{ " +
                  implementation(
                      "impl<'a, T: Clone, U: 'a> ::core::fmt::Display for "
                      "S<'a, T, U> where U: Copy, U: ::core::fmt::Display",
                      "#[allow(unused_variables)] let Self { a, b } = self; "
                      "write!(formatter, \"{}\", a)") +
                  " }"));
  // The comparison above cannot tell whether the groups survived, since `source_of` prints their
  // contents without any mark. `spanned` shows them as `<<@n .. >>`. On the type side the lifetime
  // keeps its group, while `S`, `T` and `U` come out as bare names.
  const std::string with_groups = spanned(out);
  // `#` 2, `[..]` 3, `doc` 4, `=` 5, group 6, literal 7, group 8, `pub` 9,
  // `struct` 10, group 11, `S` 12, `<` 13, then the parameters.
  EXPECT_NE(with_groups.find("impl <@13 <<@14 '@15 a@16 >> , <<@18 T@19 >> "
                             ":@20 <<@21 Clone@22 >> , U@24 :@25 <<@26 '@27 "
                             "a@28 >> >@29 : : core"),
            std::string::npos)
      << with_groups;
  // A bounded type in a group is no bare `U`: `U` gets its own predicate.
  EXPECT_NE(with_groups.find("for S@12 <@13 <<@14 '@15 a@16 >> , T@19 , U@24 "
                             ">@29 where@30 <<@31 U@32 >> :@33 <<@34 Copy@35 "
                             ">> , U@24 : : :@1 core"),
            std::string::npos)
      << with_groups;
}

TEST(StructExpansion, SplitGenericsReuseTheAnglesAndAddCommasAtCallSite) {
  // `/// m` 2, struct 3, S 4, < 5, ' 6, a 7, `,` 8, T 9, : 10, Clone 11,
  // + 12, ' 13, a 14, = 15, u8 16, `,` 17, const 18, N 19, : 20, usize 21,
  // = 22, 3 23, `,` 24, ' 25, b 26, > 27, (..) 28.
  std::string out = spanned(implementation_ok(
      "/// m\nstruct S<'a, T: Clone + 'a = u8, const N: usize = 3, 'b>(T);"));
  // None of the source commas 8, 17 and 24 is reused: after sorting and dropping defaults they
  // would stand in the wrong places, so the commas here have no `@`. The angles 5 and 27 do come
  // from the source and appear on both sides.
  EXPECT_EQ(out.substr(0, out.find(" : : core")),
            "impl <@5 '@6 a@7 , '@25 b@26 , T@9 :@10 Clone@11 +@12 '@13 a@14 "
            ", const@18 N@19 :@20 usize@21 >@27");
  // The braces around `N` are new and thus at the call site, while the name inside keeps the
  // location of its declaration.
  EXPECT_NE(out.find("for S@4 <@5 '@6 a@7 , '@25 b@26 , T@9 , { N@19 } >@27 {"),
            std::string::npos)
      << out;
}

TEST(StructExpansion, CopiedAnglesStandAlone) {
  // In the source `<` is joint before the lifetime's quote and `>` before
  // `;`; copied into the header, they must not glue onto the `::` or the
  // braces that the derive puts after them.
  TokenStream out = implementation_ok("/// m\nstruct S<'a>;");
  syntax::TokenBuffer view = out.view();
  uint32_t angles = 0;
  // `after` skips the contents of groups, so the loop sees the header only. The `>` of `->` lies
  // inside the braces of the `impl` and is not counted.
  for (uint32_t i = 0; i < view.size; i = view.after(i)) {
    if (view.is_punct(i, '<') || view.is_punct(i, '>')) {
      ++angles;
      EXPECT_FALSE(view.is_joint(i)) << "angle at " << i;
    }
  }
  // Two angles after `impl` and two after `S`. The count also shows that the loop did meet them,
  // as it would pass on a header without angles.
  EXPECT_EQ(angles, 4u);
}

TEST(StructExpansion, FrameTokensCarryTheCallSiteButTheFormatter) {
  // `/// Hi` 2, `struct` 3, `S` 4, `;` 5.
  EXPECT_EQ(spanned(implementation_ok("/// Hi\nstruct S;")),
            "impl : : core : : fmt : : Display for S@4 { fn fmt ( & self , "
            "formatter@1 : & mut : : core : : fmt : : Formatter ) - > : : "
            "core : : fmt : : Result { # [ allow ( unused_variables ) ] let _ "
            "= self ; write ! ( formatter@1 , \"Hi\"@2 ) } }");
}

TEST(StructExpansion, BindingsAndArgumentsKeepTheirLocations) {
  struct Case {
    const char* source;
    const char* fragment;
  };
  const Case cases[] = {
      // `/// ..` 2, `struct` 3, `S` 4, `{}` 5, `a` 6, `:` 7, `u8` 8, `,` 9,
      // `b` 10. Named bindings and arguments keep their locations but
      // resolve at the call site, so they meet even when the definition
      // came through a macro.
      {"/// Hi {a}\nstruct S { a: u8, b: u8 }",
       "let Self { a@6@call , b@10@call } = self ; write ! ( formatter@1 , "
       "\"Hi {}\"@2 ,@2 a@2@call ) } }"},
      {"/// {1}\nstruct S(u8, u8);",
       "let Self ( _0 , _1 ) = self ; write ! ( formatter@1 , \"{}\"@2 ,@2 "
       "_1@2@call ) } }"},
      // A field named like the parameter binds its own name, and the
      // write call still reaches the parameter.
      {"/// {formatter}\nstruct S { formatter: u8 }",
       "let Self { formatter@6@call } = self ; write ! ( formatter@1 , "
       "\"{}\"@2 ,@2 formatter@2@call ) } }"},
      // A keyword binding made raw keeps the field's location.
      {"/// {dyn}\nstruct S { dyn: u8 }",
       "let Self { r#dyn@6@call } = self ; write ! ( formatter@1 , \"{}\"@2 "
       ",@2 r#dyn@2@call ) } }"},
      // What passes a path or a pointer resolves as the argument does:
      // `display` finds the trait that the derive writes at the call site.
      {"/// {0} {1:p}\nstruct S(PathBuf, &u8);",
       "write ! ( formatter@1 , \"{} {:p}\"@2 ,@2 _0@2@call .@2@call "
       "display@2@call (@2@call ) ,@2 *@2@call _1@2@call ) } }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const std::string out = spanned(implementation_ok(c.source));
    EXPECT_NE(out.find(c.fragment), std::string::npos) << out;
  }
}

// The trait that a path printed with Display needs, ahead of the bindings.
constexpr const char* kDisplayItself =
    "trait DisplayItself { fn display(&self) -> &Self { self } } "
    "impl<T: ::core::fmt::Display + ? ::core::marker::Sized> DisplayItself "
    "for T {} ";

TEST(StructExpansion, PassesPathsThroughDisplayAndPointersByValue) {
  struct Case {
    const char* source;
    const char* body;  // after the trait, when `path` is set
    bool path;
  };
  const Case cases[] = {
      {"/// {0} {0:?} {1}\nstruct S(PathBuf, u8);",
       "let Self(_0, _1) = self; "
       "write!(formatter, \"{} {:?} {}\", _0.display(), _0, _1)",
       true},
      {"/// [{p:>8}] {q} {r}\nstruct S<'a> { p: &'a ::std::path::Path, q: "
       "Cow<'a, std::path::PathBuf>, r: Box<Rc<&'a mut Path>> }",
       "let Self { p, q, r } = self; write!(formatter, \"[{:>8}] {} {}\", "
       "p.display(), q.display(), r.display())",
       true},
      // A count taken by position stays a count.
      {"/// {0:>1$}\nstruct S(PathBuf, usize);",
       "let Self(_0, _1) = self; "
       "write!(formatter, \"{:>_1$}\", _0.display(), _1 = _1)",
       true},
      {"/// {0:p} {1:#p} {1:x}\nstruct S<'a>(&'a u8, Box<u8>);",
       "let Self(_0, _1) = self; "
       "write!(formatter, \"{:p} {:#p} {:x}\", *_0, *_1, _1)",
       false},
      {"/// {0:p} {1}\n#[repr(packed)]\nstruct S<'a>(&'a u8, &'a Path);",
       "let Self(_0, _1) = *self; "
       "write!(formatter, \"{:p} {}\", _0, _1.display())",
       true},
      // Types that only look like paths, and names of no field.
      {"/// {0} {1} {2} {3} {4} {self:p}\nstruct S(Path<u8>, Option<PathBuf>, "
       "Paths, PathBuf::Inner, Box<Path, A>);",
       "let Self(_0, _1, _2, _3, _4) = self; write!(formatter, "
       "\"{} {} {} {} {} {:p}\", _0, _1, _2, _3, _4, self)",
       false},
      {"/// {x} {_1}\nstruct S { _1: PathBuf, x: u8 }",
       "let Self { _1, x } = self; "
       "write!(formatter, \"{} {}\", x, _1.display())",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    std::string body = "#[allow(unused_variables)] ";
    body += c.body;
    if (c.path) body = kDisplayItself + body;
    const std::string out = source_of(implementation_ok(c.source));
    const std::string header = out.substr(0, out.find(" {"));
    EXPECT_EQ(out, implementation(header, body));
  }
}

TEST(StructExpansion, SelfWithDisplayIsAnErrorAtTheMessage) {
  struct Case {
    const char* source;
    SpanId span;  // the message literal
  };
  // A width as in `{self:>8}` still selects `Display` and so recurses just the same, and one such
  // placeholder is enough, even behind a harmless `{0}`.
  const Case cases[] = {
      // `/// ..` 2.
      {"/// I am {self}\nstruct S;", 2},
      {"/// {self:>8}\nstruct S(u8);", 2},
      // `#` 2, `[..]` 3, `glossmark` 4, `(..)` 5, the literal 6.
      {"#[glossmark(\"{0} {self}\")]\nstruct S(u8);", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    syntax::Error error = derive_error(c.source);
    // `rfind` with position 0 can match at the very start only, so this tests for a prefix. The
    // full sentence is compared in the tests of the shorthand pass.
    EXPECT_EQ(
        testing::str(error.text().view()).rfind("`{self}` in a message", 0), 0u)
        << testing::str(error.text().view());
    EXPECT_EQ(error.start, c.span);
    EXPECT_EQ(error.end, c.span);
  }
  // Any other trait formats the value without recursing.
  EXPECT_EQ(source_of(implementation_ok("/// {self:?} {self:x}\nstruct S;")),
            implementation(kStructHeader,
                           "#[allow(unused_variables)] let _ = self; "
                           "write!(formatter, \"{:?} {:x}\", self, self)"));
}

TEST(StructExpansion, SelfTypeWithDisplayIsAnErrorOnlyInAUnitStruct) {
  // In a unit struct `Self` is the value; `/// ..` 2, the override's
  // literal 6.
  const std::pair<const char*, SpanId> errors[] = {
      {"/// I am {Self}\nstruct S;", 2},
      {"#[glossmark(\"{Self:>4}\")]\nstruct S;", 6},
  };
  for (const auto& [source, span] : errors) {
    SCOPED_TRACE(source);
    syntax::Error error = derive_error(source);
    EXPECT_EQ(testing::str(error.text().view()).rfind("`{Self}` in a unit", 0),
              0u)
        << testing::str(error.text().view());
    EXPECT_EQ(error.start, span);
    EXPECT_EQ(error.end, span);
  }
  // Another trait, or another shape (where `Self` names no value that could
  // recurse), is passed on as written.
  EXPECT_EQ(source_of(implementation_ok("/// {Self:?}\nstruct S;")),
            implementation(kStructHeader,
                           "#[allow(unused_variables)] let _ = self; "
                           "write!(formatter, \"{:?}\", Self)"));
  EXPECT_EQ(source_of(implementation_ok("/// {Self}\nstruct S(u8);")),
            implementation(kStructHeader,
                           "#[allow(unused_variables)] let Self(_0) = self; "
                           "write!(formatter, \"{}\", Self)"));
}

constexpr const char* kEnumHeader = "impl ::core::fmt::Display for E";

TEST(EnumExpansion, WritesOneArmPerVariant) {
  struct Case {
    const char* variants;
    const char* arms;
  };
  // Discriminants never reach the arms, but their end has to be found. In the last case the comma
  // in `Pair<u8, u16>` must not end the variant, while `<<` and `>` in `1 << 2 > 1` must not be
  // taken for brackets. The case with eleven fields makes sure that `{10}` is read as one index
  // and not as `1` and `0`.
  const Case cases[] = {
      {"/// m\nA", "Self::A => { write!(formatter, \"m\") },"},
      {"/// m\nA = 3", "Self::A => { write!(formatter, \"m\") },"},
      {"/// m {0}\nB(u8)",
       "Self::B(_0) => { write!(formatter, \"m {}\", _0) },"},
      {"/// m\nC { x: u8, y: u8 }",
       "Self::C { x, y } => { write!(formatter, \"m\") },"},
      {"/// m\nD {}", "Self::D {} => { write!(formatter, \"m\") },"},
      {"/// m\nE()", "Self::E() => { write!(formatter, \"m\") },"},
      {"/// m {10}\nF(u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8)",
       "Self::F(_0, _1, _2, _3, _4, _5, _6, _7, _8, _9, _10) => "
       "{ write!(formatter, \"m {}\", _10) },"},
      {"/// a\nA,\n/// b {0}\nB(u8),\n#[glossmark(\"c\")]\nC { c: u8 },",
       "Self::A => { write!(formatter, \"a\") }, "
       "Self::B(_0) => { write!(formatter, \"b {}\", _0) }, "
       "Self::C { c } => { write!(formatter, \"c\") },"},
      {"/// m {await}\nY { await: u8, gen: u8, r#loop: u8 }",
       "Self::Y { r#await, r#gen, r#loop } => "
       "{ write!(formatter, \"m {}\", r#await) },"},
      {"/// m\nA = <Pair<u8, u16> as Tr>::C, /// n\nB = 1 << 2 > 1",
       "Self::A => { write!(formatter, \"m\") }, "
       "Self::B => { write!(formatter, \"n\") },"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variants);
    EXPECT_EQ(
        source_of(
            implementation_ok(std::string("enum E {\n") + c.variants + "\n}")),
        implementation(kEnumHeader,
                       std::string("#[allow(unused_variables)] match self { ") +
                           c.arms + " }"));
  }
}

TEST(EnumExpansion, PassesEachVariantsPathsAndPointers) {
  // An arm that prints a path has the trait ahead of its calls; the enum's
  // own message names the fields of the variant it is printed for.
  EXPECT_EQ(
      source_of(implementation_ok(
          "/// e {0}\n#[prefix_enum_doc_attributes]\nenum E<'a> {\n"
          "/// a {0}\nA(PathBuf),\n/// b {0:p}\nB(&'a u8),\n"
          "/// c {x}\nC { x: &'a Path },\n}")),
      implementation("impl<'a> ::core::fmt::Display for E<'a>",
                     std::string("#[allow(unused_variables)] match self { "
                                 "Self::A(_0) => { ") +
                         kDisplayItself +
                         "write!(formatter, \"e {}\", _0.display()) ? ; "
                         "write!(formatter, \": \") ? ; "
                         "write!(formatter, \"a {}\", _0.display()) }, "
                         "Self::B(_0) => { write!(formatter, \"e {}\", _0) ? ; "
                         "write!(formatter, \": \") ? ; "
                         "write!(formatter, \"b {:p}\", *_0) }, "
                         "Self::C { x } => { " +
                         kDisplayItself +
                         "write!(formatter, \"e {}\", _0) ? ; "
                         "write!(formatter, \": \") ? ; "
                         "write!(formatter, \"c {}\", x.display()) }, }"));
  // Without a path, no trait.
  EXPECT_EQ(source_of(implementation_ok(
                "enum E<'a> {\n/// {0:p} {0:?}\nA(&'a PathBuf),\n}")),
            implementation("impl<'a> ::core::fmt::Display for E<'a>",
                           "#[allow(unused_variables)] match self { "
                           "Self::A(_0) => { write!(formatter, \"{:p} {:?}\", "
                           "*_0, _0) }, }"));
}

TEST(EnumExpansion, ArmsKeepTheInputLocations) {
  struct Case {
    const char* source;
    const char* fragment;
  };
  // The variant name keeps its own location without `@call`, unlike a named field: in the last
  // case `C` is `C@6`, but `x`, at 8 behind the braces 7, is bound as `x@8@call`. Tuple bindings
  // have no location here either.
  const Case cases[] = {
      // `enum` 2, `E` 3, `{}` 4, `/// m` 5, `V` 6, `(u8)` 7, `u8` 8.
      {"enum E {\n/// m\nV(u8),\n}",
       "for E@3 { fn fmt ( & self , formatter@1 :"},
      {"enum E {\n/// m\nV(u8),\n}",
       "{ # [ allow ( unused_variables ) ] match self { Self : : V@6 ( _0 ) "
       "= > { write ! ( formatter@1 , \"m\"@5 ) } , } } }"},
      {"enum E {\n/// m\nC { x: u8 },\n}", "Self : : C@6 { x@8@call } = > {"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const std::string out = spanned(implementation_ok(c.source));
    EXPECT_NE(out.find(c.fragment), std::string::npos) << out;
  }
}

TEST(EnumExpansion, EnumWithoutVariantsIsUnreachable) {
  struct Case {
    const char* source;
    const char* header;
  };
  // The attribute in the second case asks for a doc comment on the enum, yet without variants its
  // absence is no error. Doc comments on the enum, as in the third, do not become output. The
  // `Display` predicate for `T` is added all the same.
  const Case cases[] = {
      {"enum E {}", kEnumHeader},
      {"#[prefix_enum_doc_attributes]\nenum E {}", kEnumHeader},
      {"/// One\n/// Two\nenum E<T> {}",
       "impl<T> ::core::fmt::Display for E<T> where T: ::core::fmt::Display"},
  };
  // There is no `match` in this body: `self` is a reference, and Rust does not accept a match
  // without arms on one, even if the enum behind it is empty.
  const std::string body =
      "unreachable!(\"empty enums cannot be instantiated and thus cannot be "
      "printed\")";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    TokenStream out = implementation_ok(c.source);
    EXPECT_EQ(source_of(out), implementation(c.header, body));
    // The sentence and everything around it at the call site.
    EXPECT_NE(spanned(out).find("Result { unreachable ! ( \"empty enums "
                                "cannot be instantiated and thus cannot be "
                                "printed\" ) } }"),
              std::string::npos)
        << spanned(out);
  }
}

TEST(EnumExpansion, ReportsMissingMessages) {
  struct Case {
    const char* source;
    const char* message;
    SpanId start;
    SpanId end;
  };
  // The two messages differ in more than their capital. With no message on any variant the error
  // covers the whole definition, and a doc comment on the enum itself does not help. Once some
  // variant has a message, the error covers the first one without: in the third case `B` and `C`
  // both lack one, and `B` is reported from its attribute at 8 to its name at 13.
  const Case cases[] = {
      // `enum` 2, `E` 3, `{}` 4.
      {"enum E { A }", "Missing doc comments", 2, 4},
      // `/// E` 2, `#` 3, `[..]` 4, `ignore_..` 5, `enum` 6, `E` 7, `{}` 8.
      {"/// E\n#[ignore_extra_doc_attributes]\nenum E { A, B(u8) }",
       "Missing doc comments", 2, 8},
      // `/// a` 5, `A` 6, `,` 7, `#` 8, `[..]` 9, `allow` 10, `(x)` 11,
      // `x` 12, `B` 13.
      {"enum E {\n/// a\nA,\n#[allow(x)]\nB,\nC }", "missing doc comment", 8,
       13},
      // `A` 5, `(u8)` 6.
      {"enum E {\nA(u8),\n/// b\nB }", "missing doc comment", 5, 6},
      // `/// a` 5, `A` 6, `,` 7, `B` 8, `=` 9, `3` 10.
      {"enum E {\n/// a\nA,\nB = 3 }", "missing doc comment", 8, 10},
      // `B` 8, `=` 9, `<` 10 ... `>` 19, `:` 20, `:` 21, `C` 22: the whole
      // discriminant, however many commas its path holds.
      {"enum E {\n/// a\nA,\nB = <P<u8, u16> as T>::C }", "missing doc comment",
       8, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    syntax::Error error = derive_error(c.source);
    // Compared in full, because the two messages are so alike that a looser test could take one
    // for the other.
    EXPECT_EQ(testing::str(error.text().view()), c.message);
    EXPECT_EQ(error.start, c.start);
    EXPECT_EQ(error.end, c.end);
  }
}

TEST(EnumExpansion, FaultyMessageWinsOverMissingMessages) {
  struct Case {
    const char* source;
    const char* message_start;
  };
  // In the first two enums `A` comes first and lacks a message, but the unusable attribute on `B`
  // decides the outcome. In the third the enum lacks the doc comment its attribute calls for,
  // which is reported ahead of the missing one on `A`.
  const Case cases[] = {
      {"enum E {\nA,\n#[glossmark(42)]\nB }",
       "#[glossmark(\"foo\")] must contain string arguments: "},
      {"enum E {\nA,\n#[doc(hidden)]\nB }", "not implemented"},
      {"#[prefix_enum_doc_attributes]\nenum E { A }",
       "Missing doc comment on enum with #[prefix_enum_doc_attributes]. "
       "Please remove the attribute or add a doc comment to the enum "
       "itself."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Parsed parsed = parse_ok(c.source);
    ASSERT_TRUE(parsed.ok());
    // These faults end in an abort and not in a returned error, so the message is caught around
    // the call. Parsing stays outside, so that an abort there could not pass for one from the
    // derive.
    const std::string message = testing::abort_message_of([&] {
      TokenStream out;
      (void)derive(parsed.value(), out);
    });
    EXPECT_EQ(message.rfind(c.message_start, 0), 0u) << message;
  }
}

TEST(EnumExpansion, SelfWithDisplayInAVariantIsAnErrorAtItsMessage) {
  // `enum` 2, `E` 3, `{}` 4, `/// a` 5, `A` 6, `,` 7, `/// {self}` 8.
  syntax::Error error = derive_error("enum E {\n/// a\nA,\n/// {self}\nB }");
  // The check on `{self}` holds for variants too, and the location is that of the offending
  // message, not of the enum or of the valid first variant.
  EXPECT_EQ(testing::str(error.text().view()).rfind("`{self}` in a message", 0),
            0u);
  EXPECT_EQ(error.start, 8u);
  EXPECT_EQ(error.end, 8u);
}

}  // namespace
}  // namespace glossmark
