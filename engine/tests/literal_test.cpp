// String literal values, in the engine and in the tools' library: both read
// and write literals by the same rules, so every case checks both.
#include "syntax/literal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "test_util.h"
#include "tree/lexer.h"
#include "tree/literal.h"
#include "tree/utf8.h"

namespace glossmark {
namespace {

using testing::as_str;
using testing::str;

// An empty optional means the literal was refused. It has to stay apart from an engaged empty
// string, which is the value of `""`.
std::optional<std::string> engine_value(const std::string& written) {
  syntax::Text value;
  if (!syntax::string_literal_value(as_str(written), value)) {
    return std::nullopt;
  }
  return str(value.view());
}

// Starts from a fresh `Text`, since the engine appends to whatever the text already holds.
std::string engine_literal(const std::string& value) {
  syntax::Text written;
  syntax::append_string_literal(as_str(value), written);
  return str(written.view());
}

TEST(Literal, ResolvesEveryEscape) {
  struct Case {
    std::string written;
    std::string value;
  };
  // Values with a NUL are given with their length, 7 and 3 bytes, since a plain C string would
  // stop at it. One expected value is split before its `A` because that letter is a hex digit and
  // would be taken into the `\x80` escape in front of it.
  const Case cases[] = {
      {R"("")", ""},
      {R"("plain {} text")", "plain {} text"},
      {R"("\n\r\t\\\0\'\"")", std::string("\n\r\t\\\0'\"", 7)},
      {R"("\x41\x7f\x00")", std::string("A\x7f\0", 3)},
      {R"("\u{41}\u{e9}\u{20AC}\u{1F600}")",
       "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {R"("\u{1_F_6_0_0}\u{0000_41}\u{10FFFF}")",
       "\xF0\x9F\x98\x80"
       "A\xF4\x8F\xBF\xBF"},
      {"\"a\\\n    b\"", "ab"},
      {"\"a\\\n \t\n\r\n  b\"", "ab"},
      {"\"a\\\r\n  b\"", "ab"},
      {"\"a\r\nb\"", "a\nb"},
      {"\"caf\xC3\xA9 \xF0\x9F\x98\x80\"", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {R"(r"a\n{}")", R"(a\n{})"},
      {R"(r#"say "hi""#)", R"(say "hi")"},
      {R"(r##"a"#b"##)", R"(a"#b)"},
      {"r\"a\r\nb\"", "a\nb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(engine_value(c.written), std::optional(c.value));
    EXPECT_EQ(tree::string_literal_value(c.written), std::optional(c.value));
  }
  // The value is appended to what the text already holds.
  syntax::Text value(as_str("x"));
  ASSERT_TRUE(syntax::string_literal_value("\"y\"", value));
  EXPECT_EQ(str(value.view()), "xy");
}

TEST(Literal, GivesNothingForMalformedOrOtherLiterals) {
  const char* cases[] = {
      // malformed escapes
      R"("\q")",
      R"("\x8")",
      R"("\x80")",
      R"("\xG0")",
      R"("\u41")",
      R"("\u{}")",
      R"("\u{_41}")",
      R"("\u{1234567}")",
      R"("\u{D800}")",
      R"("\u{110000}")",
      R"("\u{41")",
      R"("\u{4x}")",
      "\"\\\"",
      // carriage return on its own
      "\"a\rb\"",
      "r\"a\rb\"",
      // suffixes, other literal families, broken shapes
      R"("x"suffix)",
      R"(r"x"s)",
      R"(b"x")",
      R"(br"x")",
      R"(c"x")",
      R"(cr"x")",
      "'x'",
      "1",
      "x",
      "",
      "\"",
      "\"abc",
      R"("a"b")",
      R"(r#"a")",
      R"(r#"a"#"#)",
      R"(r"a)",
      "r",
      "r#",
  };
  for (const char* written : cases) {
    SCOPED_TRACE(written);
    EXPECT_EQ(engine_value(written), std::nullopt);
    EXPECT_EQ(tree::string_literal_value(written), std::nullopt);
  }
}

// This looks at the form alone, so `r"x"suffix` counts as raw although it has no string value. The
// closing fence must be there, and a prefix in front of the `r` makes it another family of
// literal.
TEST(Literal, TellsRawStringLiterals) {
  struct Case {
    const char* written;
    bool raw;
  };
  const Case cases[] = {
      {R"(r"x")", true},       {R"(r#"x"#)", true}, {R"(r###"a"#"###)", true},
      {R"("x")", false},       {R"(br"x")", false}, {R"(cr"x")", false},
      {"r#type", false},       {"r", false},        {R"(r#"open)", false},
      {R"(r"x"suffix)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(syntax::is_raw_string_literal(as_str(c.written)), c.raw);
    EXPECT_EQ(tree::is_raw_string_literal(c.written), c.raw);
  }
}

TEST(Literal, MakesLiteralsThatEscapeOnlyQuotesBackslashesAndControls) {
  // Text-direction controls count as controls: written raw, they would trip
  // the compiler's lint on the generated literal.
  struct Case {
    std::string value;
    const char* written;
  };
  const Case cases[] = {
      {"", R"("")"},
      {": ", R"(": ")"},
      {"say \"hi\" \\o/", R"("say \"hi\" \\o/")"},
      {"a\nb\r\tc", R"("a\nb\r\tc")"},
      {std::string("\0\x01\x1f\x7f", 4), R"("\0\u{1}\u{1f}\u{7f}")"},
      {"\xC2\x80\xC2\x9F\xC2\xA0", "\"\\u{80}\\u{9f}\xC2\xA0\""},
      {"{} '{{x}}'", R"("{} '{{x}}'")"},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xF0\x9F\x98\x80\""},
      {"\xE2\x80\xAAx\xE2\x80\xAE\xE2\x81\xA6\xE2\x81\xA9\xE2\x80\xA9",
       "\"\\u{202a}x\\u{202e}\\u{2066}\\u{2069}\xE2\x80\xA9\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    // Both writers are held to the same expected text, so a change to the escaping rules in one of
    // them has to be made in the other.
    EXPECT_EQ(engine_literal(c.value), c.written);
    EXPECT_EQ(tree::make_string_literal(c.value), c.written);
  }
}

TEST(Literal, MakesRawLiteralsWithTheFewestHashes) {
  struct Case {
    const char* value;
    const char* written;
  };
  // A `#` matters only when it follows a quote: `# "` needs one for the quote itself, while `"#`
  // needs two.
  const Case cases[] = {
      {"", R"(r"")"},
      {" text", R"(r" text")"},
      {"a \\ b", R"(r"a \ b")"},
      {"say \"hi\"", R"(r#"say "hi""#)"},
      {"a \"# b", R"(r##"a "# b"##)"},
      {"# \"", R"(r#"# ""#)"},
      {"\"## \"#", R"(r###""## "#"###)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string written = tree::make_raw_string_literal(c.value);
    EXPECT_EQ(written, c.written);
    // The tools write the literal and the engine reads it back, so the two libraries must agree on
    // the fence.
    EXPECT_EQ(engine_value(written), std::optional<std::string>(c.value));
  }
}

TEST(Literal, MadeLiteralsLexAndReadBackAsTheirValue) {
  // These are values that look like syntax, such as a backslash and an `n` as two characters. The
  // one with CR LF comes back whole only if the CR is escaped, since a bare CR LF would be read as
  // LF.
  const std::string values[] = {
      "",
      "\"",
      "\\",
      "\\\"",
      "\"#",
      "a\\nb",
      "line\nnext\r\n",
      std::string("\0", 1),
      std::string("nul\0inside", 10),
      "\\u{41}",
      "{}{{}}",
      "\xF0\x9F\x98\x80 \xE2\x80\xAE \xEF\xBB\xBF",
      "tab\there\x0b\x0c",
  };
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    const std::string written = engine_literal(value);
    EXPECT_EQ(engine_value(written), std::optional(value));
    EXPECT_EQ(tree::string_literal_value(written), std::optional(value));
    // The written form must also be one whole token that the lexer leaves unchanged.
    auto token = tree::lex_literal(written, tree::kCallSite);
    ASSERT_TRUE(token.ok()) << token.error().message;
    EXPECT_EQ(token.value().text, written);
  }
}

TEST(Literal, EveryScalarValueRoundTrips) {
  for (std::uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    // Surrogates are not scalar values and have no valid UTF-8 form, so the loop steps over them.
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    // The brackets give each character a neighbour on both sides, so an escape that takes in too
    // much or too little changes the result.
    std::string value = "<";
    tree::append_utf8(value, cp);
    value += ">";
    const std::optional<std::string> engine =
        engine_value(engine_literal(value));
    const std::optional<std::string> tools =
        tree::string_literal_value(tree::make_string_literal(value));
    // An empty optional compares unequal to a string, so a refused literal counts as a failure
    // too. The first failure ends the test; going on could print over a million of them.
    if (engine != value || tools != value) {
      ADD_FAILURE() << "code point " << std::hex << cp << " reads back as "
                    << engine.value_or("nothing") << " / "
                    << tools.value_or("nothing");
      return;
    }
  }
}

TEST(Literal, InvalidUtf8NeverBreaksTheRoundTrip) {
  // These are a byte that starts nothing, sequences cut short, and an encoded surrogate. In
  // `\xC2\x22` a lead byte stands before a quote: a writer that took the two as one character
  // would leave the quote unescaped and close the literal early.
  const std::string values[] = {"\xff",     "\xC2",         "a\xC2",
                                "\xC2\x22", "\xED\xA0\x80", "\xF0\x9F"};
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    EXPECT_EQ(engine_value(engine_literal(value)), std::optional(value));
    EXPECT_EQ(tree::string_literal_value(tree::make_string_literal(value)),
              std::optional(value));
  }
}

}  // namespace
}  // namespace glossmark
