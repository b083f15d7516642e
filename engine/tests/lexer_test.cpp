// The tools' source lexer, which makes every test's input.
#include "tree/lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_util.h"
#include "tree/token.h"

namespace glossmark::tree {
namespace {

using testing::lex_ok;

// Every token with its kind: `I:` identifier, `L:` literal, `P:` alone and
// `J:` joint punctuation, groups as their delimiters around their contents.
std::string shape(const TokenStream& tokens);

// Calls the stream overload for a group's contents, and that overload calls this one for each
// token, so the stream overload has to be declared before this definition. A raw identifier stores
// its text without the prefix, which is why `r#` is put back here: `r#type` prints as `I:r#type`.
std::string shape(const TokenTree& token) {
  switch (token.kind) {
    case TokenKind::kIdent:
      return "I:" + std::string(token.raw ? "r#" : "") + token.text;
    case TokenKind::kLiteral:
      return "L:" + token.text;
    case TokenKind::kPunct:
      return (token.spacing == Spacing::kJoint ? "J:" : "P:") + token.text;
    case TokenKind::kGroup:
      // Leaves the switch instead of returning, because a group needs its delimiters and its
      // children and is finished below.
      break;
  }
  // A group that has none of the three written delimiters prints as `<>`, so an invisible group
  // would show up in a comparison and not pass for its bare contents.
  const char* delimiters = token.delimiter == Delimiter::kParenthesis ? "()"
                           : token.delimiter == Delimiter::kBracket   ? "[]"
                           : token.delimiter == Delimiter::kBrace     ? "{}"
                                                                      : "<>";
  // The contents bring no trailing space of their own, so one is added before the closing
  // delimiter unless the group is empty: `(1.)` prints as `(L:1. )` and `()` stays `()`. The
  // expected strings below depend on this uneven spacing.
  std::string inside = shape(token.children);
  return delimiters[0] + inside + (inside.empty() ? "" : " ") + delimiters[1];
}

std::string shape(const TokenStream& tokens) {
  std::string out;
  for (const TokenTree& token : tokens) {
    out += " " + shape(token);
  }
  // Each token was written with a space in front, and the first one is cut off here. The empty
  // case must return first, since `substr(1)` on an empty string throws.
  return out.empty() ? out : out.substr(1);
}

struct Case {
  const char* source;
  const char* expected;
};

// The source is a C string, so a case with a NUL inside it can't go through this table. The trace
// names the source that failed, as the comparison sits in a shared helper and its line number
// would not tell.
void expect_shapes(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(shape(lex_ok(c.source)), c.expected);
  }
}

// A quote starts a character literal when a closing quote follows the character, as in `'a'`, and
// otherwise a lifetime, which comes out as a joint `'` and an identifier. The letters `b`, `br`,
// `c` and `cr` are prefixes only with a quote behind them; alone they are identifiers.
TEST(Lexer, ReadsIdentifiersLifetimesAndCharacters) {
  expect_shapes({
      {"struct S", "I:struct I:S"},
      {"_ _x x_1", "I:_ I:_x I:x_1"},
      {"r#type r#a", "I:r#type I:r#a"},
      {"名前 café", "I:名前 I:café"},
      {"'a 'static '_", "J:' I:a J:' I:static J:' I:_"},
      {"'r#a", "J:' I:r#a"},
      {"&'a T", "P:& J:' I:a I:T"},
      {"'a: 'b", "J:' I:a P:: J:' I:b"},
      {"'a' '\\'' '\\n' '\"'", "L:'a' L:'\\'' L:'\\n' L:'\"'"},
      {"'\\u{1F600}' '😀' '\\x7f'", "L:'\\u{1F600}' L:'😀' L:'\\x7f'"},
      {"b'x' b'\\xff' b'\\''", "L:b'x' L:b'\\xff' L:b'\\''"},
      {"br bx cr c", "I:br I:bx I:cr I:c"},
      {"'x'suffix", "L:'x'suffix"},
  });
}

// The text of a literal is kept as written, suffix, underscores and fence included, with one
// exception: a CR LF inside a string becomes a single LF. A raw string ends at the first quote
// followed by its own number of `#`, so `r#"a"##` leaves one `#` over as punctuation. A dot joins
// a number unless another dot or a name follows it: `1.` is one literal, while `1..2` and `1.foo`
// are split. A minus sign is a token of its own.
TEST(Lexer, KeepsLiteralsInTheirWrittenForm) {
  expect_shapes({
      {R"("a\n\"b\\")", R"(L:"a\n\"b\\")"},
      {R"("x"suffix "")", R"(L:"x"suffix L:"")"},
      {R"(r"a\" r#"a"b"# r##"x"#y"##)", R"(L:r"a\" L:r#"a"b"# L:r##"x"#y"##)"},
      {R"(r#"a"## b"x" br"y" br#"z"# c"n" cr"m" cr#"o"#)",
       R"(L:r#"a"# P:# L:b"x" L:br"y" L:br#"z"# L:c"n" L:cr"m" L:cr#"o"#)"},
      {"\"one\r\ntwo\"", "L:\"one\ntwo\""},
      {"0 1 1_000 0x1F 0o17 0b1010u8 1u8 1i128 0xffu32",
       "L:0 L:1 L:1_000 L:0x1F L:0o17 L:0b1010u8 L:1u8 L:1i128 L:0xffu32"},
      {"1.0 1e10 1.5E-3 1e+5 1f32 1.0f64 2.5e3_f32 1_0.0_1",
       "L:1.0 L:1e10 L:1.5E-3 L:1e+5 L:1f32 L:1.0f64 L:2.5e3_f32 L:1_0.0_1"},
      {"1. (1.)", "L:1. (L:1. )"},
      {"1..2", "L:1 J:. P:. L:2"},
      {"1.foo 1._x", "L:1 P:. I:foo L:1 P:. I:_x"},
      {"x.0.1", "I:x P:. L:0.1"},
      {"-1 - 2.5", "P:- L:1 P:- L:2.5"},
  });
}

// A character is joint when the next one is punctuation with nothing in between; a space, a
// comment, a group, a literal or the end of the text leaves it alone. The quote of a lifetime
// doesn't count as punctuation here, so the `+` of `+'a` is alone although the quote itself is
// joint.
TEST(Lexer, SplitsPunctuationAndMarksGluedCharactersJoint) {
  expect_shapes({
      {"a::b", "I:a J:: P:: I:b"},
      {"-> => ..= ...", "J:- P:> J:= P:> J:. J:. P:= J:. J:. P:."},
      {"<<= != &&", "J:< J:< P:= J:! P:= J:& P:&"},
      {"+ + +/**/+ +//x\n+", "P:+ P:+ P:+ P:+ P:+ P:+"},
      {"x?; #!", "I:x J:? P:; J:# P:!"},
      {"~@$%^|*,", "J:~ J:@ J:$ J:% J:^ J:| J:* P:,"},
      {"=()", "P:= ()"},
      {"+'x' +'a", "P:+ L:'x' P:+ J:' I:a"},
      {"(a [b] {c}) {}", "(I:a [I:b ] {I:c } ) {}"},
  });
}

TEST(Lexer, DesugarsDocCommentsIntoDocAttributes) {
  expect_shapes({
      {"/// text", R"(P:# [I:doc P:= L:r" text" ])"},
      {"///", R"(P:# [I:doc P:= L:r"" ])"},
      {"/// say \"hi\"", R"(P:# [I:doc P:= L:r#" say "hi""# ])"},
      {"/// a \"# b", R"(P:# [I:doc P:= L:r##" a "# b"## ])"},
      {"/// \"## \"#", R"(P:# [I:doc P:= L:r###" "## "#"### ])"},
      {"/// a\r\nx", R"(P:# [I:doc P:= L:r" a" ] I:x)"},
      {"//! inner", R"(P:# P:! [I:doc P:= L:r" inner" ])"},
      {"/** block */", R"(P:# [I:doc P:= L:r" block " ])"},
      {"/**\n * two\n */", "P:# [I:doc P:= L:r\"\n * two\n \" ]"},
      {"/** a /* b */ c */", R"(P:# [I:doc P:= L:r" a /* b */ c " ])"},
      {"/*! inner */", R"(P:# P:! [I:doc P:= L:r" inner " ])"},
      {"//// plain\n// plain\n/* plain */ /*** plain */ /**/ x", "I:x"},
      {"+/// doc", R"(P:+ P:# [I:doc P:= L:r" doc" ])"},
  });
  // A raw string is fenced with at most 255 `#`: past that the text is
  // written as an ordinary string, which lexes again to the same value.
  const std::string fence_255 = "\"" + std::string(254, '#');
  // One quote followed by 255 `#` would need a fence of 256, one past the limit, while the 254 of
  // the string above still fit with 255.
  const std::string fence_256 = "\"" + std::string(255, '#');
  EXPECT_EQ(shape(lex_ok("///" + fence_255)),
            "P:# [I:doc P:= L:r" + std::string(255, '#') + "\"" + fence_255 +
                "\"" + std::string(255, '#') + " ]");
  // The fallback escapes the quote and leaves the `#` characters as they are.
  EXPECT_EQ(shape(lex_ok("///" + fence_256)),
            "P:# [I:doc P:= L:\"\\\"" + std::string(255, '#') + "\" ]");
  // Writing the tokens out and lexing them again must give the same shape, so the long `#` run
  // must not disturb the fallback literal.
  EXPECT_EQ(shape(lex_ok(tree::to_source(lex_ok("///" + fence_256)))),
            shape(lex_ok("///" + fence_256)));
}

// A group takes its number before its contents, and a closing delimiter takes none: in `a (b [c]
// d) e` the parentheses are 3, `b` is 4, the brackets are 5 and `e` is 8. A doc comment moves the
// count on by one, however many tokens it makes, so an outer one gives five tokens the same span
// and an inner one, with its `!`, gives six.
TEST(Lexer, NumbersTokensInPreOrderAndGivesADocCommentOneSpan) {
  struct SpanCase {
    const char* source;
    SpanId first_span;
    std::vector<SpanId> spans;
  };
  const SpanCase cases[] = {
      {"a (b [c] d) e", kFirstInputSpan, {2, 3, 4, 5, 6, 7, 8}},
      {"::x", 10, {10, 11, 12}},
      {"'a", kFirstInputSpan, {2, 3}},
      {"/// d\nstruct S;", kFirstInputSpan, {2, 2, 2, 2, 2, 3, 4, 5}},
      {"//! d\n//! e", kFirstInputSpan, {2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3}},
  };
  for (const SpanCase& c : cases) {
    SCOPED_TRACE(c.source);
    auto result = lex(c.source, c.first_span);
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_EQ(spans_of(result.value()), c.spans);
  }
}

// The span is the number the offending token would have had. In `(a))` the group is 2 and `a` is
// 3, the first `)` takes no number, and the stray one is reported at 4. An unclosed delimiter is
// reported at its opening, not at the end of the text.
TEST(Lexer, ReportsErrorsAtTheOffendingToken) {
  struct ErrorCase {
    // Holds a `std::string` because one source has a NUL in it, which needs the constructor that
    // takes a length; a C string would end before it.
    std::string source;
    const char* message;
    SpanId span;
  };
  const ErrorCase cases[] = {
      {"a \"abc", "unterminated string literal", 3},
      {"b\"abc", "unterminated byte string literal", 2},
      {"r#\"abc\"", "unterminated raw string literal", 2},
      {"r#x\"", "unterminated string literal", 3},
      {"r#1",
       "found invalid character; only `#` is allowed in raw string "
       "delimitation",
       2},
      {"a /* b /* c */", "unterminated block comment", 3},
      {"/** doc", "unterminated block comment", 2},
      {"(a))", "unexpected closing delimiter `)`", 4},
      {"(a]", "mismatched closing delimiter `]`", 4},
      {"x (a [b]", "unclosed delimiter `(`", 3},
      {"a €", "unknown start of token: \\u{20ac}", 3},
      {"`", "unknown start of token: `", 2},
      {std::string("a \0", 3), "unknown start of token: \\u{0}", 3},
      {"\xff", "invalid UTF-8 in source text", 2},
      {"'''", "character constant must be escaped: `'`", 2},
      {"''", "empty character literal", 2},
      {"'ab'", "character literal may only contain one codepoint", 2},
      {"'\\q'", "unknown character escape: `q`", 2},
      {"'\\x80'", "out of range hex escape", 2},
      {"'\\u{D800}'", "invalid unicode character escape", 2},
      {"b'\\u{41}'", "unicode escape in byte literal", 2},
      {"b'é'", "non-ASCII character in byte literal", 2},
      {"' ", "unterminated character literal", 2},
      {"'\\n", "unterminated character literal", 2},
      {"'0a", "lifetimes cannot start with a number", 2},
      {"0x", "no valid digits found for number", 2},
      {"0b102", "invalid digit for a base 2 literal", 2},
      {"0x1.5", "hexadecimal float literal is not supported", 2},
      {"1e", "expected at least one digit in exponent", 2},
      {"1.5e+x", "expected at least one digit in exponent", 2},
      {"r#_ x", "`_` cannot be a raw identifier", 2},
      {"/// a\rb", "bare CR not allowed in doc-comment", 2},
      {"\"a\rb\"", "bare CR not allowed in string, use \\r instead", 2},
      {"r\"a\rb\"", "bare CR not allowed in raw string", 2},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.source);
    auto result = lex(c.source);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, c.message);
    EXPECT_EQ(result.error().start, c.span);
    EXPECT_EQ(result.error().end, c.span);
  }
}

// Closing delimiters have no span, so 256 nested pairs give exactly 256 spans.
TEST(Lexer, RefusesNestingDeeperThan256GroupsWithoutRecursing) {
  auto nested = [](std::size_t depth) {
    return std::string(depth, '(') + std::string(depth, ')');
  };
  auto deepest_ok = lex(nested(256));
  ASSERT_TRUE(deepest_ok.ok()) << deepest_ok.error().message;
  EXPECT_EQ(spans_of(deepest_ok.value()).size(), 256u);

  auto too_deep = lex(nested(257));
  ASSERT_FALSE(too_deep.ok());
  EXPECT_EQ(too_deep.error().message, "delimiters nested more than 256 deep");
  // The first parenthesis has the first span, so the 257th, which goes over the limit, lies 256
  // further on.
  EXPECT_EQ(too_deep.error().start, kFirstInputSpan + 256);

  // None of these is closed, so the depth must be refused on the way in, before the end of the
  // text could report an unclosed delimiter. The length is there to exhaust the stack of a lexer
  // that called itself for each group.
  auto huge = lex(std::string(100000, '('));
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error().message, "delimiters nested more than 256 deep");
}

// The token carries the span that was handed in and not one counted from the start of the text.
TEST(Lexer, LexLiteralMakesExactlyOneLiteral) {
  const char* accepted[] = {"\": \"", "r#\"a\"#", "1u8", "'x'", "b\"y\""};
  for (const char* source : accepted) {
    SCOPED_TRACE(source);
    auto result = lex_literal(source, 42);
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_TRUE(result.value().is_literal());
    EXPECT_EQ(result.value().text, source);
    EXPECT_EQ(result.value().span, 42u);
  }
  // Each of these lexes without an error but gives no token, a token of another kind or more than
  // one: `-1` is a sign and a number, and `/// d` turns into five tokens.
  const char* refused[] = {"", "x", "-1", "\"a\" \"b\"", "(1)", "/// d"};
  for (const char* source : refused) {
    SCOPED_TRACE(source);
    auto result = lex_literal(source, 42);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().start, 42u);
  }
  // When the text doesn't lex at all, the lexer's own message is passed on.
  auto broken = lex_literal("\"open", 7);
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.error().message, "unterminated string literal");
}

}  // namespace
}  // namespace glossmark::tree
