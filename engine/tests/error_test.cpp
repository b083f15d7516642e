/*
 * Checks the two halves of error reporting: how a range of token records becomes a start and an
 * end span, and how an error is then written out as a `compile_error!` call whose tokens carry
 * those spans.
 */
#include "syntax/error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syntax/tokens.h"
#include "test_util.h"

namespace glossmark::syntax {
namespace {

TEST(Error, OverARangeSpansItsFirstAndLastWholeToken) {
  // a 2, (..) 3, b 4, c 5, d 6: records 0 to 4.
  testing::Input input(testing::lex_ok("a (b c) d"));
  struct Case {
    uint32_t begin;
    uint32_t end;
    SpanId start;
    SpanId last;
  };
  // Ranges are half-open over records, where a group's record precedes its contents. So 0..4 ends
  // after `c` (record 3, span 5), yet its last whole token is the group, span 3. An empty range
  // has no token and falls back to the call site.
  const Case cases[] = {
      {0, 5, 2, 6},
      {0, 4, 2, 3},
      {2, 4, 4, 5},
      {1, 1, kCallSite, kCallSite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.begin) + ".." + std::to_string(c.end));
    Error error = Error::over(input.buffer(), c.begin, c.end, "m");
    EXPECT_EQ(testing::str(error.text().view()), "m");
    EXPECT_EQ(error.start, c.start);
    EXPECT_EQ(error.end, c.last);
  }
}

TEST(Error, CompileErrorPutsThePathAtTheStartAndTheMessageAtTheEnd) {
  struct Case {
    Error error;
    const char* printed;
  };
  Error two = Error::at(7, "say \"hi\" \\ `x`");
  // Different ends show which emitted tokens take which span.
  two.end = 9;
  const Case cases[] = {
      {Error::at(7, "plain"), ":: core :: compile_error ! { \"plain\" }"},
      {Error::at(kCallSite, "line\nnext"),
       ":: core :: compile_error ! { \"line\\nnext\" }"},
      {Error::at(7, "say \"hi\" \\ `x`"),
       ":: core :: compile_error ! { \"say \\\"hi\\\" \\\\ `x`\" }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printed);
    TokenStream out;
    emit_compile_error(c.error, out);
    EXPECT_EQ(testing::source_of(out), c.printed);
  }

  TokenStream out;
  // A token already in the stream must survive, and it shifts the emitted records by one: `core`
  // is record 3, the braces 8 and the literal 9.
  out.emit_ident("before", 3);
  emit_compile_error(two, out);
  const SpanId start = resolved_at_call_site(7);
  const SpanId end = resolved_at_call_site(9);
  EXPECT_EQ(testing::spans_of(out),
            (std::vector<SpanId>{3, start, start, start, start, start, start,
                                 start, end, end}));
  // `::` is a joint colon and a lone one, before `core` and before
  // `compile_error`; the `!` stands alone before the braces.
  const TokenBuffer view = out.view();
  EXPECT_TRUE(view.is_joint(1));
  EXPECT_FALSE(view.is_joint(2));
  EXPECT_TRUE(view.is_joint(4));
  EXPECT_FALSE(view.is_joint(5));
  EXPECT_FALSE(view.is_joint(7));
  EXPECT_TRUE(view.is_group(8, Delimiter::kBrace));
}

}  // namespace
}  // namespace glossmark::syntax
