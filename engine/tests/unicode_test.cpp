// The UTF-8 decoder, which the tools read through a std::string_view
// adapter: every case checks both; and the identifier classes.
#include "syntax/unicode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tree/utf8.h"

namespace glossmark {
namespace {

struct Case {
  const char* what;
  std::string bytes;
  // How many of `bytes` the decoder sees. A truncated sequence is cut from a
  // whole one, so that a read past the end would find its continuation.
  uint32_t visible;
  uint32_t code_point;  // with `length` 0: refused, and 0
  uint32_t length;
};

void expect_decodes(const Case& c) {
  SCOPED_TRACE(c.what);
  syntax::Decoded engine =
      syntax::decode_utf8(syntax::Str(c.bytes.data(), c.visible), 0);
  EXPECT_EQ(engine.code_point, c.code_point);
  EXPECT_EQ(engine.length, c.length);
  syntax::Decoded tool =
      tree::decode_utf8(std::string_view(c.bytes).substr(0, c.visible), 0);
  EXPECT_EQ(tool.code_point, c.code_point);
  EXPECT_EQ(tool.length, c.length);
}

TEST(Utf8, DecodesEverySequenceLengthUpToItsBounds) {
  // Each is followed by a byte that it must not take.
  const Case cases[] = {
      {"U+0041", "Ax", 2, 0x41, 1},
      {"U+007F", "\x7F\x80", 2, 0x7F, 1},
      {"U+0080", "\xC2\x80x", 3, 0x80, 2},
      {"U+07FF", "\xDF\xBF\x80", 3, 0x7FF, 2},
      {"U+0800", "\xE0\xA0\x80x", 4, 0x800, 3},
      {"U+D7FF", "\xED\x9F\xBF\x80", 4, 0xD7FF, 3},
      {"U+E000", "\xEE\x80\x80x", 4, 0xE000, 3},
      {"U+FFFF", "\xEF\xBF\xBF\x80", 4, 0xFFFF, 3},
      {"U+10000", "\xF0\x90\x80\x80x", 5, 0x10000, 4},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF\x80", 5, 0x10FFFF, 4},
  };
  for (const Case& c : cases) expect_decodes(c);
}

TEST(Utf8, RefusesEveryInvalidForm) {
  const Case cases[] = {
      {"lone continuation 80", "\x80", 1, 0, 0},
      {"lone continuation BF", "\xBF\x80", 2, 0, 0},
      {"lead F5", "\xF5\x80\x80\x80", 4, 0, 0},
      {"lead F7", "\xF7\xBF\xBF\xBF", 4, 0, 0},
      {"lead F8, as if U+10000", "\xF8\x90\x80\x80", 4, 0, 0},
      {"lead FB", "\xFB\x80\x80\x80", 4, 0, 0},
      {"lead FC, as if U+100000", "\xFC\x80\x80\x80", 4, 0, 0},
      {"lead FF", "\xFF\x80\x80\x80", 4, 0, 0},
      {"overlong U+0000 in two", "\xC0\x80", 2, 0, 0},
      {"overlong U+007F in two", "\xC1\xBF", 2, 0, 0},
      {"overlong U+07FF in three", "\xE0\x9F\xBF", 3, 0, 0},
      {"overlong U+FFFF in four", "\xF0\x8F\xBF\xBF", 4, 0, 0},
      {"surrogate U+D800", "\xED\xA0\x80", 3, 0, 0},
      {"surrogate U+DFFF", "\xED\xBF\xBF", 3, 0, 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 4, 0, 0},
      {"second byte not a continuation", "\xE2\x28\xA1", 3, 0, 0},
      {"third byte not a continuation", "\xE2\x82\x28", 3, 0, 0},
      {"fourth byte not a continuation", "\xF0\x9F\x98\x41", 4, 0, 0},
      {"truncated two-byte", "\xC3\xA9", 1, 0, 0},
      {"truncated three-byte", "\xE2\x82\xAC", 2, 0, 0},
      {"truncated four-byte", "\xF0\x9F\x98\x80", 3, 0, 0},
      {"end of the text", "A", 0, 0, 0},
  };
  for (const Case& c : cases) expect_decodes(c);
}

TEST(Utf8, DecodesAtAPositionInsideTheText) {
  // Exactly the text's bytes on the heap, so that the sanitizers see any
  // read past its end.
  const std::string_view bytes = "a\xE2\x82\xAC\xC3";
  const std::vector<char> text(bytes.begin(), bytes.end());
  const syntax::Str view(text.data(), static_cast<uint32_t>(text.size()));
  const std::string_view tool_view(text.data(), text.size());
  for (const syntax::Decoded& euro :
       {syntax::decode_utf8(view, 1), tree::decode_utf8(tool_view, 1)}) {
    EXPECT_EQ(euro.code_point, 0x20ACu);
    EXPECT_EQ(euro.length, 3u);
  }
  for (uint32_t pos : {4u, 5u}) {  // a truncated sequence, then the end
    SCOPED_TRACE(pos);
    EXPECT_EQ(syntax::decode_utf8(view, pos).length, 0u);
    EXPECT_EQ(tree::decode_utf8(tool_view, pos).length, 0u);
  }
}

TEST(XidClasses, ReadTheRangeTablesToTheirEdges) {
  // Both sides of the first and last ranges, and of ranges whose bounds
  // have hex letters in every place that the table writes.
  struct Point {
    uint32_t code_point;
    bool start;
    bool continues;
  };
  const Point points[] = {
      {0xA9, false, false},     {0xAA, true, true},
      {0xAB, false, false},     {0xB7, false, true},
      {0x2C1, true, true},      {0x2C2, false, false},
      {0xFFDC, true, true},     {0xFFDD, false, false},
      {0x1EEBB, true, true},    {0x1EEBC, false, false},
      {0x3134A, true, true},    {0x3134B, false, false},
      {0xE00FF, false, false},  {0xE0100, false, true},
      {0xE01EF, false, true},   {0xE01F0, false, false},
      {0x10FFFF, false, false},
  };
  for (const Point& p : points) {
    SCOPED_TRACE(p.code_point);
    EXPECT_EQ(syntax::is_xid_start(p.code_point), p.start);
    EXPECT_EQ(syntax::is_xid_continue(p.code_point), p.continues);
  }
}

TEST(XidClasses, StartLiesWithinContinueForEveryCodePoint) {
  // The tables' contents are checked against an independent source by
  // tests/unicode/check_tables.py; this is what the engine reads of them.
  uint32_t starts = 0;
  for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (!syntax::is_xid_start(cp)) continue;
    ++starts;
    ASSERT_TRUE(syntax::is_xid_continue(cp)) << cp;
  }
  EXPECT_EQ(starts, 131974u);  // Unicode 14.0's XID_Start, `_` not included
}

}  // namespace
}  // namespace glossmark
