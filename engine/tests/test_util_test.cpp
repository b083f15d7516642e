// The helpers report their failures at the line of the test that called
// them, and their conversions lose nothing.
#include "test_util.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

namespace glossmark::testing {
namespace {

// Runs `run`, capturing instead of reporting the failures it records.
template <class Run>
void capture_failures(::testing::TestPartResultArray& results, Run&& run) {
  ::testing::ScopedFakeTestPartResultReporter reporter(
      ::testing::ScopedFakeTestPartResultReporter::
          INTERCEPT_ONLY_CURRENT_THREAD,
      &results);
  // The reporter intercepts until this function returns, so failures inside `run` land in
  // `results` and later ones reach the real test again.
  run();
}

TEST(TestUtil, HelperFailuresPointAtTheCallingLine) {
  struct Case {
    const char* name;
    int line;
    const ::testing::TestPartResultArray* results;
  };
  // Each call stands on the line recorded beside it.
  ::testing::TestPartResultArray lex, parse, invisible, range;
  // Nothing may come between this line and the call: `__LINE__ + 1` names the very next line, and
  // a line put between them would fail the comparison below.
  const int lex_line = __LINE__ + 1;
  capture_failures(lex, [] { (void)lex_ok("\"open"); });
  const int parse_line = __LINE__ + 1;
  capture_failures(parse, [] { (void)parse_ok("fn f() {}"); });
  const int invisible_line = __LINE__ + 1;
  capture_failures(invisible, [] { (void)parse_invisible_ok("enum E;"); });
  syntax::TokenStream empty;
  const syntax::TokenBuffer none = empty.view();
  const int range_line = __LINE__ + 1;
  // The default `Site` takes the line where the call is written, so the lambda's line is expected,
  // not the one where it runs. The range ends at 3 in a buffer of 0 records, so the helper reports
  // before it copies.
  auto bad_range = [&] { (void)source_of(none, syntax::Range{0, 3}); };
  capture_failures(range, bad_range);
  const Case cases[] = {
      {"lex_ok", lex_line, &lex},
      {"parse_ok", parse_line, &parse},
      {"parse_invisible_ok", invisible_line, &invisible},
      {"source_of", range_line, &range},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A helper that reported nothing would otherwise pass, since the loop below would not run.
    ASSERT_GE(c.results->size(), 1);
    for (int i = 0; i < c.results->size(); ++i) {
      const ::testing::TestPartResult& result = c.results->GetTestPartResult(i);
      EXPECT_TRUE(result.nonfatally_failed());
      EXPECT_STREQ(result.file_name(), __FILE__);
      EXPECT_EQ(result.line_number(), c.line);
    }
  }
}

TEST(TestUtil, InputAndOutputRoundTripTokensAndSpans) {
  Input input(lex_ok("#[doc = r\"x\"] pub struct r#S<'a> { f: &'a [u8; 3] }"));
  syntax::TokenStream copy;
  copy.copy(input.buffer(), 0, input.buffer().size);
  EXPECT_EQ(source_of(copy),
            "# [doc = r\"x\"] pub struct r#S < 'a > { f : & 'a [u8 ; 3] }");
  std::vector<syntax::SpanId> spans = spans_of(copy);
  ASSERT_EQ(spans.size(), input.records().size());
  for (uint32_t i = 0; i < spans.size(); ++i) {
    // The attribute is written out, not a doc comment, so no two records share a span.
    EXPECT_EQ(spans[i], syntax::kFirstInputSpan + i);
  }
  // The 22 characters stop right after the literal, before its own `@6`.
  EXPECT_EQ(spanned(copy).substr(0, 22), "#@2 [@3 doc@4 =@5 r\"x\"");
  EXPECT_EQ(span_text(syntax::resolved_at_call_site(7)), "7@call");
}

}  // namespace
}  // namespace glossmark::testing
