#include "expand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "syntax/error.h"
#include "syntax/token.h"
#include "test_util.h"

namespace glossmark {
namespace {

using syntax::SpanId;
using syntax::TokenStream;
using syntax::TokenTree;
using testing::lex_ok;
using testing::parse_ok;

// Rust source in the canonical spacing of generated tokens.
std::string canonical(const std::string& rust) {
  return syntax::to_source(lex_ok(rust));
}

// An implementation of `Display` in canonical spacing: `header` is
// everything ahead of its braces, `body` the inside of `fmt`.
std::string implementation(const std::string& header, const std::string& body) {
  return canonical(header +
                   " { fn fmt(&self, formatter: &mut ::core::fmt::Formatter) "
                   "-> ::core::fmt::Result { " +
                   body + " } }");
}

void write_spanned(const TokenStream& tokens, std::string& out);

// `@N` for span N, `@N@call` for N's location resolved at the call site.
std::string span_suffix(SpanId span) {
  if (span == syntax::kCallSite) return "";
  const bool at_call = (span & syntax::kResolvedAtCallSite) != 0;
  return "@" + std::to_string(span & ~syntax::kResolvedAtCallSite) +
         (at_call ? "@call" : "");
}

void write_spanned(const TokenTree& token, std::string& out) {
  const std::string at = span_suffix(token.span);
  if (!token.is_group()) {
    out += (token.raw ? "r#" : "") + token.text + at;
    return;
  }
  static constexpr const char* kOpen[] = {"(", "{", "[", "<<"};
  static constexpr const char* kClose[] = {")", "}", "]", ">>"};
  const auto d = static_cast<std::size_t>(token.delimiter);
  out += kOpen[d] + at;
  if (!token.children.empty()) {
    out += ' ';
    write_spanned(token.children, out);
  }
  out += ' ';
  out += kClose[d];
}

void write_spanned(const TokenStream& tokens, std::string& out) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (i > 0) out += ' ';
    write_spanned(tokens[i], out);
  }
}

// Every token separated by one space, each followed by its span suffix
// unless it carries the call site; a group's span follows its opening
// delimiter.
std::string spanned(const TokenStream& tokens) {
  std::string out;
  write_spanned(tokens, out);
  return out;
}

TokenStream derive_ok(const std::string& source) {
  syntax::Result<TokenStream> result = derive(parse_ok(source));
  if (!result.ok()) {
    ADD_FAILURE() << "derive failed: " << result.error().message;
    return {};
  }
  return std::move(result).value();
}

// The implementation alone, without the wrapper around it.
TokenStream implementation_ok(const std::string& source) {
  TokenStream out = derive_ok(source);
  if (out.size() != 9 || !out[7].is_group(syntax::Delimiter::kBrace)) {
    ADD_FAILURE() << "no output wrapper: " << syntax::to_source(out);
    return {};
  }
  return out[7].children;
}

std::string abort_message_of(const std::string& source) {
  syntax::DeriveInput input = parse_ok(source);
  try {
    syntax::Result<TokenStream> result = derive(input);
    return result.ok() ? "no abort: " + syntax::to_source(result.value())
                       : "no abort: " + result.error().message;
  } catch (const syntax::Abort& abort) {
    return abort.message();
  }
}

constexpr const char* kEmptyWrapper =
    "# [allow (non_upper_case_globals , unused_attributes , "
    "unused_qualifications)] const _ : () = {} ;";

TEST(Derive, RefusesUnionsOverTheWholeDefinition) {
  struct Case {
    const char* source;
    SpanId start;
    SpanId end;
  };
  const Case cases[] = {
      {"union U { a: u8 }", 2, 4},
      {"#[repr(C)]\npub union U { a: u8, b: u16 }", 2, 10},
      {"/// Doc\nunion U<T> { a: T }", 2, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    syntax::Result<TokenStream> result = derive(parse_ok(c.source));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, "Unions are not supported");
    EXPECT_EQ(result.error().start, c.start);
    EXPECT_EQ(result.error().end, c.end);
  }
}

TEST(Derive, StructWithoutMessageGetsTheEmptyWrapper) {
  const char* const sources[] = {
      "struct S;",
      "#[ignore_extra_doc_attributes]\n#[derive(Debug)]\nstruct S<T>(T);",
      "pub struct S { a: u8 }",
  };
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    TokenStream out = derive_ok(source);
    EXPECT_EQ(syntax::to_source(out), kEmptyWrapper);
    for (SpanId span : syntax::spans_of(out)) EXPECT_EQ(span, 0u);
  }
}

TEST(Derive, WrapsTheImplementationAtTheCallSite) {
  const std::string source = "/// Hi\nstruct S;";
  syntax::DeriveInput input = parse_ok(source);
  syntax::Result<TokenStream> implementation =
      impl_struct(input, std::get<syntax::DataStruct>(input.data));
  ASSERT_TRUE(implementation.ok());
  ASSERT_FALSE(implementation.value().empty());

  TokenStream out = derive_ok(source);
  ASSERT_EQ(out.size(), 9u);
  EXPECT_EQ(spanned(out[7].children), spanned(implementation.value()));
  out[7].children.clear();
  EXPECT_EQ(syntax::to_source(out), kEmptyWrapper);
  for (SpanId span : syntax::spans_of(out)) EXPECT_EQ(span, 0u);
}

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
    syntax::Result<TokenStream> result = derive(parse_ok(source.str()));
    const std::string actual =
        (result.ok()
             ? syntax::to_source(result.value())
             : syntax::to_source(syntax::to_compile_error(result.error()))) +
        "\n";

    fs::path expanded_path = source_path;
    expanded_path.replace_extension(".expanded");
    if (update) {
      std::ofstream(expanded_path) << actual;
      continue;
    }
    std::ifstream expanded_file(expanded_path);
    ASSERT_TRUE(expanded_file.good()) << "missing " << expanded_path;
    std::stringstream expected;
    expected << expanded_file.rdbuf();
    EXPECT_EQ(actual, expected.str());
  }
}

constexpr const char* kStructHeader = "impl ::core::fmt::Display for S";

TEST(StructExpansion, BindsEveryFieldBeforeTheWriteCall) {
  struct Case {
    const char* source;
    const char* header;
    const char* body;
  };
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
      {"/// {0}\nstruct W<'a, T: 'a, U = u8>(&'a T, U);",
       "impl<'a, T: 'a, U> ::core::fmt::Display for W<'a, T, U> "
       "where T: ::core::fmt::Display, U: ::core::fmt::Display",
       "#[allow(unused_variables)] let Self(_0, _1) = self; "
       "write!(formatter, \"{}\", _0)"},
      {"/// x\nstruct S<T: Debug, U> where U: Clone { t: T, u: U }",
       "impl<T: Debug, U> ::core::fmt::Display for S<T, U> where U: Clone",
       "#[allow(unused_variables)] let Self { t, u } = self; "
       "write!(formatter, \"x\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(syntax::to_source(implementation_ok(c.source)),
              implementation(c.header, c.body));
  }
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const std::string out = spanned(implementation_ok(c.source));
    EXPECT_NE(out.find(c.fragment), std::string::npos) << out;
  }
}

constexpr const char* kEnumHeader = "impl ::core::fmt::Display for E";

TEST(EnumExpansion, WritesOneArmPerVariant) {
  struct Case {
    const char* variants;
    const char* arms;
  };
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variants);
    EXPECT_EQ(
        syntax::to_source(
            implementation_ok(std::string("enum E {\n") + c.variants + "\n}")),
        implementation(kEnumHeader,
                       std::string("#[allow(unused_variables)] match self { ") +
                           c.arms + " }"));
  }
}

TEST(EnumExpansion, ArmsKeepTheInputLocations) {
  struct Case {
    const char* source;
    const char* fragment;
  };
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
  const Case cases[] = {
      {"enum E {}", kEnumHeader},
      {"#[prefix_enum_doc_attributes]\nenum E {}", kEnumHeader},
      {"/// One\n/// Two\nenum E<T> {}",
       "impl<T> ::core::fmt::Display for E<T> where T: ::core::fmt::Display"},
  };
  const std::string body =
      "unreachable!(\"empty enums cannot be instantiated and thus cannot be "
      "printed\")";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    TokenStream out = implementation_ok(c.source);
    EXPECT_EQ(syntax::to_source(out), implementation(c.header, body));
    ASSERT_FALSE(out.empty());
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    syntax::Result<TokenStream> result = derive(parse_ok(c.source));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, c.message);
    EXPECT_EQ(result.error().start, c.start);
    EXPECT_EQ(result.error().end, c.end);
  }
}

TEST(EnumExpansion, FaultyMessageWinsOverMissingMessages) {
  struct Case {
    const char* source;
    const char* message_start;
  };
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
    const std::string message = abort_message_of(c.source);
    EXPECT_EQ(message.rfind(c.message_start, 0), 0u) << message;
  }
}

}  // namespace
}  // namespace glossmark
