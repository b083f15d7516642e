/*
 * Checks the two ways `SourcePositions` maps span numbers to lines and columns: `from_tokens`,
 * which walks the tokens of a successful lex, and `scan`, which works from the source text alone.
 * The first test holds them to the same answer on every span. The others compare each with
 * positions written out by hand, `from_tokens` on valid source and `scan` on source that fails to
 * lex.
 */
#include "source_positions.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "syntax/lexer.h"

namespace glossmark::tool {
namespace {

using syntax::kFirstInputSpan;
using syntax::SpanId;

// One past the highest span the lexer handed out for `tokens`.
SpanId span_end(const syntax::TokenStream& tokens) {
  // Taking the maximum makes the result independent of the order in which `spans_of` lists the
  // spans. A stream without tokens gives `kFirstInputSpan`.
  SpanId end = kFirstInputSpan;
  for (SpanId span : syntax::spans_of(tokens)) end = std::max(end, span + 1);
  return end;
}

std::string shown(Position p) {
  return std::to_string(p.line) + ":" + std::to_string(p.column);
}

// The scan that serves lexer errors must find the same token starts as the
// walk over a successful lex, or errors would be shown at the wrong place.
TEST(SourcePositions, ScanAgreesWithTheTokenWalkOnEveryToken) {
  const char* const kSources[] = {
      "struct A<'a, T: ?Sized> { x: &'a T, y: [u8; 3] }",
      "/// outer\n//! inner\n/** block */ /*! inner block */ fn f() {}\n"
      "//// plain\n/*** plain */ /**/ x",
      "let s = r#\"a \"q\" b\"#; let b = br\"x\"; let c = c\"y\"; "
      "let d = b'x'; let e = cr##\"z\"##;",
      "let n = 1.0e5f64 + 0x1F_u8 + 1..2 + 1.foo + 2. + 3e-2 + 0b1010i8;",
      "let c = 'x'; let l: &'static str; 'r#fn: loop {} let e = '\\u{1F600}';",
      "let r#type = r#fn; let zo\xc3\xab = \"\xc5\x81ukasz\"; // trailing\n"
      "/* nested /* comment */ still */ x",
      "a::<b>()?; x->y => z; #![allow(x)] #[doc = \"written\"]",
      "line1\n\tline2\r\n  line3 \xe2\x80\xa8 y\xc2\x85z",
      "'\xc3\xab' \"\\\"escaped\\\" \\\\\" 'a'",
  };
  for (std::string_view source : kSources) {
    SCOPED_TRACE(source);
    auto tokens = syntax::lex(source);
    ASSERT_TRUE(tokens.ok()) << tokens.error().message;
    SpanId end = span_end(tokens.value());
    SourcePositions walked =
        SourcePositions::from_tokens(source, tokens.value(), kFirstInputSpan);
    // The last argument is the last span wanted and is itself included, hence `end - 1`; the loop
    // below asks for that span too.
    SourcePositions scanned =
        SourcePositions::scan(source, kFirstInputSpan, end - 1);
    for (SpanId span = kFirstInputSpan; span < end; ++span) {
      SCOPED_TRACE(span);
      // Checked first, so that two unknown positions cannot pass as agreement.
      ASSERT_TRUE(walked.of(span).known());
      EXPECT_EQ(shown(walked.of(span)), shown(scanned.of(span)));
    }
    EXPECT_FALSE(walked.of(end).known());
    EXPECT_FALSE(walked.of(syntax::kCallSite).known());
  }
}

TEST(SourcePositions, CountsLinesAndColumnsInCharacters) {
  struct Case {
    const char* source;
    SpanId token;  // 0-based, in lexing order
    const char* expected;
  };
  // Columns count characters, not bytes: the quoted word has four letters in seven bytes, so `x`
  // is in column 8 though its byte offset is 10. `\r\n` ends one line, not two, and a leading byte
  // order mark takes no column.
  const Case kCases[] = {
      {"a b", 1, "1:3"},
      {"\n\n   x", 0, "3:4"},
      {"\"\xc5\x81\xc3\xb3"
       "d\xc5\xba\" x",
       1, "1:8"},
      {"/// doc\n  y", 1, "2:3"},
      {"x /* a\nb */ y", 1, "2:6"},
      {"f(a)", 2, "1:3"},
      {"'a", 1, "1:2"},
      {"\tz", 0, "1:2"},
      {"\xEF\xBB\xBF"
       "fn",
       0, "1:1"},
      {"\"two\r\nlines\" x", 1, "2:8"},
      {"/// crlf\r\n  y", 1, "2:3"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source);
    auto tokens = syntax::lex(c.source);
    ASSERT_TRUE(tokens.ok());
    SourcePositions positions =
        SourcePositions::from_tokens(c.source, tokens.value(), kFirstInputSpan);
    EXPECT_EQ(shown(positions.of(kFirstInputSpan + c.token)), c.expected);
  }
}

TEST(SourcePositions, LocatesTheLexersErrors) {
  struct Case {
    const char* source;
    const char* expected;
  };
  // Expected positions are token starts: the bad escape is shown at its opening quote, column 9.
  // For the unclosed brace it is the `{` in column 8, not the end of the text.
  const Case kCases[] = {
      {"fn f() {\n    let x = (1, 2];\n}", "2:18"},
      {"a }", "1:3"},
      {"fn f() {\n  x", "1:8"},
      {"let s = \"open", "1:9"},
      {"let s = r##\"open\"#", "1:9"},
      {"a /* open /* */", "1:3"},
      {"let c = '\\q';", "1:9"},
      {"let \xc3\xab\xe2\x86\x92 = 1;", "1:6"},
      {"let x = 1e;", "1:9"},
      {"/// a\n/// b\n\x01", "3:1"},
      {"let l = '1a;", "1:9"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source);
    auto tokens = syntax::lex(c.source);
    ASSERT_FALSE(tokens.ok());
    SpanId at = tokens.error().start;
    // A failed lex leaves no tokens to walk, so the position has to come from the text. The scan
    // is asked to go as far as the error's own span.
    SourcePositions positions =
        SourcePositions::scan(c.source, kFirstInputSpan, at);
    EXPECT_EQ(shown(positions.of(at)), c.expected) << tokens.error().message;
  }
}

}  // namespace
}  // namespace glossmark::tool
