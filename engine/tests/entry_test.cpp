// The C entry, called the way the bridge calls it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "glossmark/engine.h"
#include "syntax/token.h"
#include "syntax/wire.h"
#include "test_util.h"

namespace glossmark {
namespace {

using syntax::TokenStream;

// Sends `source` through glossmark_v1_derive and decodes the answer.
struct EntryAnswer {
  bool aborted = false;
  std::string message;
  TokenStream tokens;
};

EntryAnswer call_entry(const TokenStream& input) {
  syntax::WireStream wire = syntax::encode(input);
  glossmark_result result =
      glossmark_v1_derive(wire.tokens.data(), wire.tokens.size(),
                          wire.text.data(), wire.text.size());
  EntryAnswer answer;
  if (result.status == GLOSSMARK_STATUS_ABORT) {
    answer.aborted = true;
    answer.message.assign(result.text, result.text_len);
  } else {
    auto decoded = syntax::decode(result.tokens, result.token_count,
                                  result.text, result.text_len);
    EXPECT_TRUE(decoded.ok());
    if (decoded.ok()) answer.tokens = std::move(decoded).value();
  }
  glossmark_v1_free(&result);
  EXPECT_EQ(result.owner, nullptr);
  return answer;
}

// The spans of every identifier `text` in `tokens`, in pre-order.
void collect_ident_spans(const TokenStream& tokens, const std::string& text,
                         std::vector<syntax::SpanId>& out) {
  for (const syntax::TokenTree& token : tokens) {
    if (token.is_ident() && token.text == text) out.push_back(token.span);
    if (token.is_group()) collect_ident_spans(token.children, text, out);
  }
}

std::vector<syntax::SpanId> spans_of_ident(const TokenStream& tokens,
                                           const std::string& text) {
  std::vector<syntax::SpanId> out;
  collect_ident_spans(tokens, text, out);
  return out;
}

TEST(Entry, UnionBecomesACompileErrorFromFirstTokenToLast) {
  TokenStream input = testing::lex_ok("#[repr(C)] union U { a: u32, b: f32 }");
  const syntax::SpanId first = input.front().span;
  const syntax::SpanId last = input.back().span;
  EntryAnswer answer = call_entry(input);
  ASSERT_FALSE(answer.aborted);
  EXPECT_EQ(syntax::to_source(answer.tokens),
            ":: core :: compile_error ! { \"Unions are not supported\" }");
  std::vector<syntax::SpanId> spans = syntax::spans_of(answer.tokens);
  ASSERT_EQ(spans.size(), 9u);
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(spans[i], first) << i;
  EXPECT_EQ(spans[7], last);  // the brace group
  EXPECT_EQ(spans[8], last);  // its literal
}

TEST(Entry, ParseErrorsBecomeCompileErrorsAtTheOffendingToken) {
  TokenStream input = testing::lex_ok("struct S { a: u8 } extra");
  EntryAnswer answer = call_entry(input);
  ASSERT_FALSE(answer.aborted);
  ASSERT_FALSE(answer.tokens.empty());
  EXPECT_EQ(answer.tokens[2].text, "core");
  EXPECT_EQ(answer.tokens.front().span, input.back().span);
}

TEST(Entry, CopiedTokensKeepTheirInputSpans) {
  TokenStream input = testing::lex_ok("/// hi {a}\nstruct Named { a: u8 }");
  // `#`, the doc attribute's brackets, `struct`, the name, the field group.
  ASSERT_EQ(input.size(), 5u);
  const syntax::SpanId name_span = input[3].span;
  const syntax::SpanId field_span = input[4].children[0].span;
  EntryAnswer answer = call_entry(input);
  ASSERT_FALSE(answer.aborted) << answer.message;
  std::string text = syntax::to_source(answer.tokens);
  EXPECT_NE(text.find("for Named"), std::string::npos) << text;
  std::vector<syntax::SpanId> spans = syntax::spans_of(answer.tokens);
  EXPECT_NE(std::find(spans.begin(), spans.end(), name_span), spans.end());
  // The field's binding and the message's argument both come back resolved
  // at the call site, at the field's and the doc literal's locations.
  const syntax::SpanId literal_span = input[1].children[2].span;
  ASSERT_EQ(input[1].children[2].text, "r\" hi {a}\"");
  EXPECT_EQ(spans_of_ident(answer.tokens, "a"),
            (std::vector<syntax::SpanId>{
                syntax::resolved_at_call_site(field_span),
                syntax::resolved_at_call_site(literal_span)}));
  EXPECT_EQ(std::find(spans.begin(), spans.end(), field_span), spans.end());
}

TEST(Entry, AbortsComeBackAsMessagesNotCrashes) {
  TokenStream input = testing::lex_ok("/// one\n/// two\nstruct S;");
  EntryAnswer answer = call_entry(input);
  ASSERT_TRUE(answer.aborted);
  EXPECT_EQ(answer.message.rfind("Multi-line comments are disabled", 0), 0u);
}

}  // namespace
}  // namespace glossmark
