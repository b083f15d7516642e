/*
 * Checks that the byte offsets the lexer records for its spans lead back to the source as given,
 * before a byte order mark is dropped and `\r\n` is folded. A span number, from a token or from a
 * lex error, goes through `SourceOffsets::of` to an offset, and `line_column_at` turns that into
 * the line and column a user would see. The offsets object is filled during `lex`, so it is read
 * only afterwards, and it serves that one source.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "line_column.h"
#include "tree/lexer.h"

namespace glossmark::tool {
namespace {

using tree::kFirstInputSpan;
using tree::SpanId;
using tree::TokenStream;
using tree::TokenTree;

std::string shown(Position p) {
  return std::to_string(p.line) + ":" + std::to_string(p.column);
}

// A token's text as written in the source.
std::string as_written(const TokenTree& token) {
  return token.raw ? "r#" + token.text : token.text;
}

// `text` with `\r\n` read as `\n`, as the lexer reads literals.
std::string folded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// Checks that every token of `tokens` starts at its recorded offset: its
// text for identifiers, punctuation and literals, the opening delimiter for
// groups, the comment for the one span of a desugared doc comment.
void expect_tokens_at_offsets(std::string_view source,
                              const TokenStream& tokens,
                              const tree::SourceOffsets& offsets) {
  for (const TokenTree& token : tokens) {
    SCOPED_TRACE(tree::to_source(token));
    std::optional<std::size_t> offset = offsets.of(token.span);
    ASSERT_TRUE(offset.has_value());
    std::string_view rest = source.substr(*offset);
    bool doc_comment = rest.substr(0, 2) == "//" || rest.substr(0, 2) == "/*";
    if (doc_comment) continue;  // its tokens are made, not written
    if (token.is_group()) {
      const char open = token.delimiter == tree::Delimiter::kParenthesis ? '('
                        : token.delimiter == tree::Delimiter::kBracket   ? '['
                                                                         : '{';
      EXPECT_EQ(rest.substr(0, 1), std::string(1, open));
      expect_tokens_at_offsets(source, token.children, offsets);
      continue;
    }
    std::string text = as_written(token);
    // The literal `"two\r\nlines"` takes 12 bytes in the source but its token text has 11, so the
    // source is folded before the two are compared.
    EXPECT_EQ(folded(rest).substr(0, text.size()), text);
  }
}

TEST(SourceOffsets, EveryTokenStartsWhereItIsWritten) {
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
      "line1\r\n\tline2\r\n  line3 \xe2\x80\xa8 y\xc2\x85z \"two\r\nlines\" w",
      "\xEF\xBB\xBF'\xc3\xab' \"\\\"escaped\\\" \\\\\" 'a'\r\n/// crlf\r\nb",
  };
  for (std::string_view source : kSources) {
    SCOPED_TRACE(source);
    tree::SourceOffsets offsets;
    auto tokens = tree::lex(source, kFirstInputSpan, offsets);
    ASSERT_TRUE(tokens.ok()) << tokens.error().message;
    expect_tokens_at_offsets(source, tokens.value(), offsets);
    // One offset per span handed out, and nothing for any other span.
    std::vector<SpanId> spans = tree::spans_of(tokens.value());
    // Spans are handed out without gaps, so one past the highest, less the first, is the number of
    // offsets expected. A doc comment counts once although it makes several tokens, and a closing
    // delimiter has no span of its own.
    SpanId end = kFirstInputSpan;
    for (SpanId span : spans) end = std::max(end, span + 1);
    EXPECT_EQ(offsets.offsets.size(), end - kFirstInputSpan);
    EXPECT_FALSE(offsets.of(end).has_value());
    EXPECT_FALSE(offsets.of(tree::kCallSite).has_value());
  }
}

TEST(SourceOffsets, NumbersFromTheFirstSpanGiven) {
  tree::SourceOffsets offsets;
  auto tokens = tree::lex("a  b", 40, offsets);
  ASSERT_TRUE(tokens.ok());
  // Span 39 lies below the first number and must give nothing rather than index the list. The two
  // spaces put `b` at byte 3, which tells a byte offset from a token index.
  EXPECT_FALSE(offsets.of(39).has_value());
  EXPECT_EQ(offsets.of(40), std::optional<std::size_t>(0));
  EXPECT_EQ(offsets.of(41), std::optional<std::size_t>(3));
}

TEST(SourceOffsets, CountLinesAndColumnsInCharacters) {
  struct Case {
    const char* source;
    SpanId token;  // 0-based, in lexing order
    const char* expected;
  };
  // In the third case `x` is at byte 10 but in column 8, as four letters take seven bytes. A tab
  // counts as one column and a byte order mark as none. Two literals are split because a hex
  // escape takes in every hex digit after it, so the `d` or `f` that follows would become part of
  // the escape.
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
    tree::SourceOffsets offsets;
    auto tokens = tree::lex(c.source, kFirstInputSpan, offsets);
    ASSERT_TRUE(tokens.ok());
    // Adding the index works because spans are numbered in lexing order: in `f(a)` the opening
    // parenthesis takes number 1 and `a` number 2.
    std::optional<std::size_t> offset = offsets.of(kFirstInputSpan + c.token);
    ASSERT_TRUE(offset.has_value());
    EXPECT_EQ(shown(line_column_at(c.source, *offset)), c.expected);
  }
}

TEST(SourceOffsets, LocateTheLexersErrors) {
  struct Case {
    const char* source;
    const char* expected;
  };
  // Most errors point at the start of the offending token, not at the byte where reading failed:
  // `1e;` gives the column of the `1`. A mismatched closer is shown at the closer, but a group
  // left open is shown at its opening delimiter, hence 1:8 for the unclosed brace.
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
      {"/// bare\r cr\nx", "1:1"},
      {"x\r\n/// bare\r cr", "2:1"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source);
    tree::SourceOffsets offsets;
    auto tokens = tree::lex(c.source, kFirstInputSpan, offsets);
    ASSERT_FALSE(tokens.ok());
    // The offending token never got its span, so the lexer records an offset for the number it
    // would have had. An unclosed delimiter reuses the span its opener already took.
    std::optional<std::size_t> offset = offsets.of(tokens.error().start);
    ASSERT_TRUE(offset.has_value()) << tokens.error().message;
    EXPECT_EQ(shown(line_column_at(c.source, *offset)), c.expected)
        << tokens.error().message;
  }
}

// The plain entry numbers tokens exactly as the one that records offsets.
TEST(SourceOffsets, LexingWithOffsetsGivesTheSameTokens) {
  const char* source = "/// doc\nstruct S<'a> { x: &'a str, y: r#type }";
  tree::SourceOffsets offsets;
  auto with = tree::lex(source, 7, offsets);
  auto without = tree::lex(source, 7);
  ASSERT_TRUE(with.ok() && without.ok());
  EXPECT_EQ(tree::to_source(with.value()), tree::to_source(without.value()));
  EXPECT_EQ(tree::spans_of(with.value()), tree::spans_of(without.value()));
}

}  // namespace
}  // namespace glossmark::tool
