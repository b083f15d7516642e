/*
 * Checks the flat record form of token streams from both sides: streams encoded and decoded again
 * must come back unchanged, and hand-built bad records must be refused. Refusal takes two forms:
 * nesting past the limit comes back as an error value with a span, while malformed records throw
 * Abort.
 */
#include "syntax/wire.h"

#include <gtest/gtest.h>

#include <string>

#include "glossmark/engine.h"
#include "syntax/error.h"
#include "syntax/token.h"
#include "test_util.h"

namespace glossmark::syntax {
namespace {

Result<TokenStream> round_trip(const TokenStream& stream) {
  // The wire buffers die when this returns, so the decoded stream must not point into them.
  WireStream wire = encode(stream);
  return decode(wire.tokens.data(), wire.tokens.size(), wire.text.data(),
                wire.text.size());
}

TEST(Wire, RoundTripKeepsEveryTokenAndSpan) {
  TokenStream input = testing::lex_ok(
      "#[doc = r\"x\"] pub(crate) struct r#S<'a, T: ?Sized> "
      "where T: 'a { f: &'a T, g: [u8; 3], h: ::core::cell::Cell<(i32,)> }");
  // Source text cannot spell an invisible group, so this one is built by hand and appended last,
  // where back() finds it.
  TokenStream manual;
  manual.push_back(
      TokenTree::group(Delimiter::kNone, {TokenTree::ident("u8", 900)}, 901));
  append_stream(input, manual);

  Result<TokenStream> decoded = round_trip(input);
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(to_source(decoded.value()), to_source(input));
  // Spans are compared separately because the source text does not show them.
  EXPECT_EQ(spans_of(decoded.value()), spans_of(input));
  EXPECT_NE(to_source(decoded.value()).find("struct r#S"), std::string::npos);
  EXPECT_EQ(decoded.value().back().delimiter, Delimiter::kNone);
}

TEST(Wire, KeepsSpacingAndRawIdentifiers) {
  TokenStream input = {TokenTree::punct(':', Spacing::kJoint, 7),
                       TokenTree::punct(':', Spacing::kAlone, 8),
                       TokenTree::raw_ident("type", 9)};
  Result<TokenStream> decoded = round_trip(input);
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.value()[0].spacing, Spacing::kJoint);
  EXPECT_EQ(decoded.value()[1].spacing, Spacing::kAlone);
  EXPECT_TRUE(decoded.value()[2].raw);
  EXPECT_EQ(to_source(decoded.value()), ":: r#type");
}

TEST(Wire, RefusesNestingPastTheLimitWithASpannedError) {
  // Built from the inside out so that nothing here recurses deeply.
  WireStream wire;
  const std::size_t depth = kMaxGroupDepth + 10;
  for (std::size_t i = 0; i < depth; ++i) {
    glossmark_token record{};
    record.kind = GLOSSMARK_TOKEN_GROUP;
    record.span = static_cast<SpanId>(kFirstInputSpan + i);
    // Each group claims all the records after it, so every record nests one level deeper: a depth
    // of 3 would give lengths 2, 1, 0.
    record.group_len = static_cast<std::uint32_t>(depth - i - 1);
    wire.tokens.push_back(record);
  }
  Result<TokenStream> decoded =
      decode(wire.tokens.data(), wire.tokens.size(), nullptr, 0);
  ASSERT_FALSE(decoded.ok());
  EXPECT_EQ(decoded.error().message, "delimiters nested too deeply");
  // Record i has i groups around it, so the error points at the first record with kMaxGroupDepth
  // groups around it.
  EXPECT_EQ(decoded.error().start, kFirstInputSpan + kMaxGroupDepth);
}

TEST(Wire, MalformedRecordsAbortInsteadOfReadingOutOfBounds) {
  struct Case {
    const char* name;
    glossmark_token record;
  };
  // Each case is decoded as a lone record over a 3-byte blob: a group length of 5 has no records
  // left to claim, and text at offset 3 with length 9 would end at 12.
  const Case cases[] = {
      {"group longer than the input",
       {GLOSSMARK_TOKEN_GROUP, 0, 0, 2, 0, 0, 5}},
      {"text past the blob", {GLOSSMARK_TOKEN_IDENT, 0, 0, 2, 3, 9, 0}},
      {"unknown kind", {9, 0, 0, 2, 0, 1, 0}},
      {"unknown delimiter", {GLOSSMARK_TOKEN_GROUP, 7, 0, 2, 0, 0, 0}},
      {"two-char punctuation", {GLOSSMARK_TOKEN_PUNCT, 0, 0, 2, 0, 2, 0}},
  };
  const std::string text = "abc";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW({ (void)decode(&c.record, 1, text.data(), text.size()); },
                 Abort);
  }
}

}  // namespace
}  // namespace glossmark::syntax
