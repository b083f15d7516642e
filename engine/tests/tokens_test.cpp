/*
 * Exercises the flat pre-order token records that the engine reads and writes: checking them,
 * walking them with a cursor, and building new ones. Malformed records are assembled by hand,
 * because the lexer and encoder would not yield them, and go straight to validation. Well-formed
 * ones come from Rust source or a hand-built tree through `testing::Input`, whose buffer only
 * points into it, so the input has to outlive every cursor on it. The last test closes the loop by
 * validating a stream the engine has built.
 */
#include "syntax/tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "glossmark/engine.h"
#include "test_util.h"

namespace glossmark::syntax {
namespace {

using testing::abort_message_of;

// Nothing is checked here, so a case can hold values that validation must reject. The meaning of
// `detail` depends on `kind`: the delimiter of a group, the raw flag of an identifier, the spacing
// of punctuation.
glossmark_token record(uint8_t kind, uint8_t detail, uint32_t offset,
                       uint32_t len, uint32_t group_len = 0) {
  glossmark_token r{};
  r.kind = kind;
  r.detail = detail;
  r.span = kFirstInputSpan;
  r.text_offset = offset;
  r.text_len = len;
  r.group_len = group_len;
  return r;
}

// `group_len` counts all records inside the group, not just its direct children: in `group(2),
// group(1), ident(0, 1)` the outer 2 covers the inner group and its identifier. The caller lists
// those records right after this one.
glossmark_token group(uint32_t group_len,
                      uint8_t delimiter = GLOSSMARK_DELIMITER_PARENTHESIS) {
  return record(GLOSSMARK_TOKEN_GROUP, delimiter, 0, 0, group_len);
}

glossmark_token ident(uint32_t offset, uint32_t len) {
  return record(GLOSSMARK_TOKEN_IDENT, 0, offset, len);
}

TEST(TokenBuffer, ValidationAbortsOnRecordsTheBridgeNeverSends) {
  struct Case {
    const char* name;
    std::vector<glossmark_token> records;
    const char* message;  // null: accepted
  };
  // The wrapping cases guard against 32-bit sums: offset 1 plus length UINT32_MAX is 0, which a
  // plain end check would let through. In "group longer than its parent" the inner group ends at
  // record 4, inside the input, but its parent ends at record 2. `ident(5, 0)` is both empty and
  // out of range, and the range error is the one expected.
  const Case cases[] = {
      {"empty", {}, nullptr},
      {"every kind",
       {ident(0, 3), record(GLOSSMARK_TOKEN_PUNCT, 1, 1, 1),
        record(GLOSSMARK_TOKEN_LITERAL, 0, 2, 1), group(1), ident(3, 1),
        group(0, GLOSSMARK_DELIMITER_NONE)},
       nullptr},
      {"text up to the blob's end", {ident(1, 3)}, nullptr},
      {"nested groups ending together",
       {group(2), group(1), ident(0, 1)},
       nullptr},
      {"group longer than the input", {group(5)}, "group overruns its parent"},
      {"group longer than its parent",
       {group(1), group(2), ident(0, 1), ident(0, 1)},
       "group overruns its parent"},
      {"group_len that wraps around",
       {group(UINT32_MAX)},
       "group overruns its parent"},
      {"text past the blob", {ident(3, 9)}, "text out of range"},
      {"offset past the blob", {ident(5, 0)}, "text out of range"},
      {"offset and length that wrap around",
       {ident(1, UINT32_MAX)},
       "text out of range"},
      {"huge offset", {ident(UINT32_MAX, 2)}, "text out of range"},
      {"unknown kind", {record(9, 0, 0, 1)}, "unknown token kind"},
      {"unknown delimiter", {group(0, 4)}, "unknown delimiter"},
      {"empty identifier", {ident(0, 0)}, "empty identifier"},
      {"raw identifier", {record(GLOSSMARK_TOKEN_IDENT, 1, 0, 1)}, nullptr},
      {"unknown ident flag",
       {record(GLOSSMARK_TOKEN_IDENT, 2, 0, 1)},
       "unknown ident flag"},
      {"unknown spacing",
       {record(GLOSSMARK_TOKEN_PUNCT, 2, 0, 1)},
       "unknown spacing"},
      {"empty literal",
       {record(GLOSSMARK_TOKEN_LITERAL, 0, 0, 0)},
       "empty literal"},
      {"two-char punctuation",
       {record(GLOSSMARK_TOKEN_PUNCT, 0, 0, 2)},
       "punctuation of one char"},
      {"empty punctuation",
       {record(GLOSSMARK_TOKEN_PUNCT, 0, 0, 0)},
       "punctuation of one char"},
  };
  // Four bytes, so `ident(1, 3)` ends exactly at the limit and is accepted. Records may overlap in
  // the text, as "every kind" does.
  const std::string text = "abcd";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TokenBuffer buffer{c.records.data(),
                       static_cast<uint32_t>(c.records.size()), text.data(),
                       static_cast<uint32_t>(text.size())};
    std::string expected = "<no abort>";
    if (c.message != nullptr) {
      expected = std::string("glossmark: malformed token stream: ") + c.message;
    }
    EXPECT_EQ(abort_message_of([&] { validate_token_buffer(buffer); }),
              expected);
  }
}

// A null array is refused only when its size is not zero; an entirely empty buffer passes with
// both pointers null.
TEST(TokenBuffer, ValidationRefusesMissingArrays) {
  glossmark_token one = ident(0, 1);
  EXPECT_EQ(abort_message_of([] {
              validate_token_buffer(TokenBuffer{nullptr, 1, "a", 1});
            }),
            "glossmark: malformed token stream: no records");
  EXPECT_EQ(abort_message_of([&] {
              validate_token_buffer(TokenBuffer{&one, 1, nullptr, 1});
            }),
            "glossmark: malformed token stream: no text");
  EXPECT_EQ(abort_message_of([] {
              validate_token_buffer(TokenBuffer{nullptr, 0, nullptr, 0});
            }),
            "<no abort>");
}

TEST(TokenBuffer, LastTokenStaysAtTheLevelOfTheRange) {
  // a 0, (..) 1, b 2, c 3, d 4
  testing::Input input(testing::lex_ok("a (b c) d"));
  const TokenBuffer& buffer = input.buffer();
  struct Case {
    uint32_t begin;
    uint32_t end;
    uint32_t last;
  };
  // In 0..4 the final record is `c` at 3, but it lies inside the group, so the answer is the group
  // at 1. The range 2..4 starts inside the group, where `b` and `c` are themselves the top level,
  // so there the answer is 3.
  const Case cases[] = {
      {0, 5, 4}, {0, 4, 1}, {0, 1, 0}, {2, 4, 3}, {1, 4, 1}, {3, 3, kNoToken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.begin) + ".." + std::to_string(c.end));
    EXPECT_EQ(buffer.last_token(c.begin, c.end), c.last);
  }
  // The group at 1 holds two records, so the next token starts at 1 + 1 + 2 = 4.
  EXPECT_EQ(buffer.after(1), 4u);
  EXPECT_EQ(buffer.after(0), 1u);
}

// `a <<b <<>> c>> d`: records a 0, invisible 1 (3 long), b 2, invisible 3
// (empty), c 4, d 5.
tree::TokenStream with_invisible_groups() {
  using tree::TokenTree;
  // Spans run from 2 in pre-order, so each is its record index plus 2, and a span cannot be
  // mistaken for an index.
  tree::TokenStream inner = {TokenTree::ident("b", 4),
                             TokenTree::group(tree::Delimiter::kNone, {}, 5),
                             TokenTree::ident("c", 6)};
  return {TokenTree::ident("a", 2),
          TokenTree::group(tree::Delimiter::kNone, std::move(inner), 3),
          TokenTree::ident("d", 7)};
}

TEST(Cursor, StepsThroughInvisibleGroupsAndKeepsTheBoundary) {
  testing::Input input(with_invisible_groups());
  const TokenBuffer& buffer = input.buffer();
  ASSERT_EQ(buffer.size, 6u);
  Cursor c(buffer, 0, buffer.size);
  struct Step {
    uint32_t peek;
    uint32_t boundary;
  };
  // `peek` gives the next visible token, while `boundary` stays in front of any invisible group
  // opening before it. After `a` the cursor peeks `b` at 2 with the boundary at 1. After `c` both
  // are 5, since the end of a group has no record of its own.
  const Step steps[] = {{0, 0}, {2, 1}, {4, 3}, {5, 5}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.peek);
    ASSERT_FALSE(c.at_end());
    EXPECT_EQ(c.peek(), step.peek);
    EXPECT_EQ(c.boundary(), step.boundary);
    EXPECT_EQ(c.span(), buffer.span(step.peek));
    c.bump();
  }
  EXPECT_TRUE(c.at_end());
  EXPECT_EQ(c.peek(), kNoToken);
  EXPECT_EQ(c.boundary(), 6u);
  EXPECT_EQ(c.span(), kCallSite);

  Cursor from_start(buffer, 0, buffer.size);
  // Lookahead counts visible tokens, so `peek(2)` is `c` at record 4, not record 2.
  EXPECT_EQ(from_start.peek(1), 2u);
  EXPECT_EQ(from_start.peek(2), 4u);
  EXPECT_EQ(from_start.peek(3), 5u);
  EXPECT_EQ(from_start.peek(4), kNoToken);
  EXPECT_TRUE(from_start.at_word("c", 2));
  EXPECT_FALSE(from_start.at_word("c", 1));

  // A range that is only an empty invisible group is empty.
  Cursor empty(buffer, 3, 4, 77);
  EXPECT_TRUE(empty.at_end());
  EXPECT_EQ(empty.span(), 77u);
}

// The numbers in the note below are spans; the brace group is record 2. Once its three tokens are
// consumed, the inner cursor reports the group's span 4, which places an error about missing input
// at the group.
TEST(Cursor, EnteringAGroupEndsAtItsCloseWithItsSpan) {
  // struct 2, S 3, {..} 4, a 5, : 6, u8 7
  testing::Input input(testing::lex_ok("struct S { a: u8 }"));
  Cursor c(input.buffer(), 0, input.buffer().size);
  c.bump();
  c.bump();
  ASSERT_TRUE(c.at_group(Delimiter::kBrace));
  Cursor inner = c.enter();
  EXPECT_TRUE(inner.at_word("a"));
  inner.bump();
  EXPECT_TRUE(inner.at_single_colon());
  inner.bump();
  inner.bump();
  EXPECT_TRUE(inner.at_end());
  EXPECT_EQ(inner.span(), 4u);
  EXPECT_EQ(inner.end_span(), 4u);
}

TEST(Cursor, RecognizesMultiCharacterPunctuationBySpacing) {
  struct Case {
    const char* source;
    bool path_sep;
    bool lifetime;
    bool single_colon;
    bool single_eq;
  };
  // Spacing alone separates `::` from `: :`. `=<` still counts as a single `=`, because Rust has
  // no such operator and a type may follow directly, as in `T=<A as B>::C`.
  const Case cases[] = {
      {"::", true, false, false, false},   {": :", false, false, true, false},
      {":", false, false, true, false},    {"'a", false, true, false, false},
      {"'r#a", false, true, false, false}, {"=", false, false, false, true},
      {"= =", false, false, false, true},  {"==", false, false, false, false},
      {"=>", false, false, false, false},  {"=<", false, false, false, true},
      {"x", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    testing::Input input(testing::lex_ok(c.source));
    Cursor cursor(input.buffer(), 0, input.buffer().size);
    EXPECT_EQ(cursor.at_path_sep(), c.path_sep);
    EXPECT_EQ(cursor.at_lifetime(), c.lifetime);
    EXPECT_EQ(cursor.at_single_colon(), c.single_colon);
    EXPECT_EQ(cursor.at_single_eq(), c.single_eq);
  }
}

TEST(TokenStream, CopiesInputTokensWithTheirSpansAndText) {
  testing::Input input(testing::lex_ok("x r#type (a [b], 'c' {}) ::y"));
  const TokenBuffer& buffer = input.buffer();
  TokenStream out;
  out.emit_ident("new", 40);
  out.copy(buffer, 1, buffer.size);
  // The returned handle goes back to `close_group`; whatever is emitted in between becomes the
  // group's content.
  uint32_t g = out.open_group(Delimiter::kBracket, 41);
  // Copies the whole parenthesized group, records 2 to 8, not just its opening record.
  out.copy_token(buffer, 2);
  out.emit_raw_ident("fn", 42);
  out.close_group(g);
  // Takes two spans, one for each colon record.
  out.emit_path_sep(43, 44);
  out.emit_punct('!', Spacing::kJoint, 45);
  out.emit_literal("\"s\"", 46);
  TokenStream tail;
  tail.emit_punct('=');
  out.emit_stream(tail);

  EXPECT_EQ(
      testing::source_of(out),
      "new r#type (a [b] , 'c' {}) :: y [(a [b] , 'c' {}) r#fn] :: !\"s\" "
      "=");
  // Closing a group adds no span. The second run stops at `after(2)`, which is 2 + 1 + 6 = 9, and
  // the final 0 belongs to the `=` emitted without a span.
  std::vector<SpanId> spans = testing::spans_of(out);
  std::vector<SpanId> expected = {40};
  for (uint32_t i = 1; i < buffer.size; ++i) expected.push_back(buffer.span(i));
  expected.push_back(41);
  for (uint32_t i = 2; i < buffer.after(2); ++i) {
    expected.push_back(buffer.span(i));
  }
  for (SpanId span : std::vector<SpanId>{42, 43, 44, 45, 46, 0})
    expected.push_back(span);
  EXPECT_EQ(spans, expected);
  // The records are well formed, so the engine can read its own output.
  EXPECT_EQ(abort_message_of([&] { validate_token_buffer(out.view()); }),
            "<no abort>");
}

}  // namespace
}  // namespace glossmark::syntax
