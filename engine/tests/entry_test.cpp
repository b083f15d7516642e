// The C entry, called the way the bridge calls it.
#include <gtest/gtest.h>

#if defined(__linux__)
#include <stdio.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "glossmark/engine.h"
#include "syntax/tokens.h"
#include "test_util.h"

// Sanitizers reserve vast address ranges, so a test that caps the address
// space cannot run under them.
#if defined(__SANITIZE_ADDRESS__)
#define GLOSSMARK_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define GLOSSMARK_TEST_SANITIZED 1
#endif
#endif

namespace glossmark {
namespace {

// How many of this thread's next `operator new` calls throw, and whether
// they throw std::bad_alloc or an exception that the engine never throws
// itself. The entry's answer is the engine's only allocation with `new`, so
// this reaches the entry's last-resort handlers.
thread_local int news_that_throw = 0;
thread_local bool throw_bad_alloc = false;
struct ForeignException {};

}  // namespace
}  // namespace glossmark

void* operator new(size_t size) {
  if (glossmark::news_that_throw > 0) {
    --glossmark::news_that_throw;
    if (glossmark::throw_bad_alloc) throw std::bad_alloc();
    throw glossmark::ForeignException{};
  }
  void* memory = malloc(size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}
// Out of line: inlined where a caller's memory came from operator new, the
// free() inside looks to GCC 12's optimiser like a mismatched deallocation
// (-Wmismatched-new-delete), though operator new above calls malloc.
[[gnu::noinline]] void operator delete(void* memory) noexcept { free(memory); }
[[gnu::noinline]] void operator delete(void* memory, size_t /*size*/) noexcept {
  free(memory);
}

namespace glossmark {
namespace {

using syntax::resolved_at_call_site;
using syntax::SpanId;
using testing::Site;

// Both entries are noexcept where they are declared, so their definitions
// must be too: no exception can unwind into the bridge's Rust frames.
static_assert(noexcept(glossmark_v1_derive(nullptr, 0, nullptr, 0)));
static_assert(noexcept(glossmark_v1_free(nullptr)));

// What glossmark_v1_derive answered, copied out before the answer is freed.
struct EntryAnswer {
  bool aborted = false;
  std::string message;
  tree::TokenStream tokens;
  std::vector<SpanId> spans;
};

EntryAnswer call_entry(const glossmark_token* records, size_t count,
                       const char* text, size_t text_len,
                       Site site = Site::here()) {
  glossmark_result result = glossmark_v1_derive(records, count, text, text_len);
  EntryAnswer answer;
  if (result.status == GLOSSMARK_STATUS_ABORT) {
    answer.aborted = true;
    answer.message.assign(result.text, result.text_len);
    if (result.token_count != 0) {
      ADD_FAILURE_AT(site.file, site.line) << "an abort with tokens";
    }
  } else {
    if (result.status != GLOSSMARK_STATUS_TOKENS) {
      ADD_FAILURE_AT(site.file, site.line) << "status " << result.status;
    }
    syntax::TokenBuffer buffer{
        result.tokens, static_cast<uint32_t>(result.token_count), result.text,
        static_cast<uint32_t>(result.text_len)};
    // The answer is as well formed as the bridge's input must be.
    const std::string malformed = testing::abort_message_of(
        [&] { syntax::validate_token_buffer(buffer); });
    if (malformed != "<no abort>") {
      ADD_FAILURE_AT(site.file, site.line) << malformed;
    }
    answer.tokens = testing::tree_of(buffer, site);
    for (uint32_t i = 0; i < buffer.size; ++i) {
      answer.spans.push_back(buffer.span(i));
    }
  }
  glossmark_v1_free(&result);
  if (result.owner != nullptr || result.tokens != nullptr ||
      result.text != nullptr) {
    ADD_FAILURE_AT(site.file, site.line) << "free left the result set";
  }
  return answer;
}

EntryAnswer call_entry(const testing::Input& input, Site site = Site::here()) {
  return call_entry(input.records().data(), input.records().size(),
                    input.text().data(), input.text().size(), site);
}

// The spans of every identifier `text` in `tokens`, in pre-order.
void collect_ident_spans(const tree::TokenStream& tokens,
                         const std::string& text, std::vector<SpanId>& out) {
  for (const tree::TokenTree& token : tokens) {
    if (token.is_ident() && token.text == text) out.push_back(token.span);
    if (token.is_group()) collect_ident_spans(token.children, text, out);
  }
}

std::vector<SpanId> spans_of_ident(const tree::TokenStream& tokens,
                                   const std::string& text) {
  std::vector<SpanId> out;
  collect_ident_spans(tokens, text, out);
  return out;
}

TEST(Entry, UnionBecomesACompileErrorFromFirstTokenToLast) {
  tree::TokenStream tokens =
      testing::lex_ok("#[repr(C)] union U { a: u32, b: f32 }");
  const SpanId first = tokens.front().span;
  const SpanId last = tokens.back().span;
  testing::Input input(tokens);
  EntryAnswer answer = call_entry(input);
  ASSERT_FALSE(answer.aborted) << answer.message;
  EXPECT_EQ(tree::to_source(answer.tokens),
            ":: core :: compile_error ! { \"Unions are not supported\" }");
  // The path at the start, the braces and the literal at the end, all
  // resolving names at the call site, where `::core` is the core crate.
  const SpanId at_start = resolved_at_call_site(first);
  const SpanId at_end = resolved_at_call_site(last);
  EXPECT_EQ(answer.spans, (std::vector<SpanId>{at_start, at_start, at_start,
                                               at_start, at_start, at_start,
                                               at_start, at_end, at_end}));
}

TEST(Entry, ParseErrorsBecomeCompileErrorsAtTheOffendingToken) {
  struct Case {
    const char* source;
    const char* message;
    SpanId span;
  };
  const Case cases[] = {
      // `struct` 2, `S` 3, `{..}` 4, `a` 5, `:` 6, `u8` 7, `extra` 8.
      {"struct S { a: u8 } extra", "unexpected token after the definition", 8},
      {"", "unexpected end of input, expected `struct`, `enum` or `union`",
       syntax::kCallSite},
      {"fn f() {}", "expected `struct`, `enum` or `union`", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    testing::Input input(testing::lex_ok(c.source));
    EntryAnswer answer = call_entry(input);
    ASSERT_FALSE(answer.aborted) << answer.message;
    EXPECT_EQ(
        tree::to_source(answer.tokens),
        std::string(":: core :: compile_error ! { \"") + c.message + "\" }");
    EXPECT_EQ(answer.spans,
              std::vector<SpanId>(9, resolved_at_call_site(c.span)));
  }
}

TEST(Entry, DeriveErrorsBecomeCompileErrorsOverTheirRange) {
  // `enum` 2, `E` 3, `{..}` 4: a missing message over the whole enum.
  testing::Input input(testing::lex_ok("enum E { A }"));
  EntryAnswer answer = call_entry(input);
  ASSERT_FALSE(answer.aborted) << answer.message;
  EXPECT_EQ(tree::to_source(answer.tokens),
            ":: core :: compile_error ! { \"Missing doc comments\" }");
  ASSERT_EQ(answer.spans.size(), 9u);
  EXPECT_EQ(answer.spans.front(), resolved_at_call_site(2));
  EXPECT_EQ(answer.spans.back(), resolved_at_call_site(4));
}

TEST(Entry, CopiedTokensKeepTheirInputSpans) {
  tree::TokenStream tokens =
      testing::lex_ok("/// hi {a}\nstruct Named { a: u8 }");
  // `#`, the doc attribute's brackets, `struct`, the name, the field group.
  ASSERT_EQ(tokens.size(), 5u);
  const SpanId name_span = tokens[3].span;
  const SpanId field_span = tokens[4].children[0].span;
  const SpanId literal_span = tokens[1].children[2].span;
  ASSERT_EQ(tokens[1].children[2].text, "r\" hi {a}\"");
  testing::Input input(tokens);
  EntryAnswer answer = call_entry(input);
  ASSERT_FALSE(answer.aborted) << answer.message;
  std::string text = tree::to_source(answer.tokens);
  EXPECT_NE(text.find("for Named"), std::string::npos) << text;
  EXPECT_NE(std::find(answer.spans.begin(), answer.spans.end(), name_span),
            answer.spans.end());
  // The field's binding and the message's argument both come back resolved
  // at the call site, at the field's and the doc literal's locations.
  EXPECT_EQ(spans_of_ident(answer.tokens, "a"),
            (std::vector<SpanId>{resolved_at_call_site(field_span),
                                 resolved_at_call_site(literal_span)}));
  EXPECT_EQ(std::find(answer.spans.begin(), answer.spans.end(), field_span),
            answer.spans.end());
}

TEST(Entry, CallsShareNothing) {
  testing::Input input(testing::lex_ok("/// {0}\nstruct S<T>(T);"));
  EntryAnswer first = call_entry(input);
  EntryAnswer second = call_entry(input);
  ASSERT_FALSE(first.aborted) << first.message;
  EXPECT_EQ(tree::to_source(first.tokens), tree::to_source(second.tokens));
  EXPECT_EQ(first.spans, second.spans);
}

TEST(Entry, AbortsComeBackAsMessagesNotCrashes) {
  struct Case {
    const char* source;
    const char* message_start;
  };
  const Case cases[] = {
      {"/// one\n/// two\nstruct S;", "Multi-line comments are disabled"},
      {"#[glossmark(1)]\nstruct S;",
       "#[glossmark(\"foo\")] must contain string arguments: expected string "
       "literal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    testing::Input input(testing::lex_ok(c.source));
    EntryAnswer answer = call_entry(input);
    ASSERT_TRUE(answer.aborted);
    EXPECT_EQ(answer.message.rfind(c.message_start, 0), 0u) << answer.message;
  }
}

#if defined(__linux__) && !defined(GLOSSMARK_TEST_SANITIZED)
// Caps this process's address space at what it maps now plus `headroom`
// bytes.
void cap_address_space(size_t headroom) {
  FILE* statm = fopen("/proc/self/statm", "r");
  if (statm == nullptr) _exit(2);
  unsigned long pages = 0;
  if (fscanf(statm, "%lu", &pages) != 1) _exit(2);
  fclose(statm);
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max =
      pages * static_cast<unsigned long>(sysconf(_SC_PAGESIZE)) + headroom;
  if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
}

// Running out of memory in the middle of a derive is an abort with a
// message, not a crash: a child process, with 16 MiB of address space to
// spare, derives a struct whose 64 MiB message needs several buffers of
// that size.
TEST(Entry, RunningOutOfMemoryAbortsWithAMessage) {
  const std::string source =
      "/// " + std::string(size_t{64} << 20, 'x') + "\nstruct S;";
  testing::Input input(testing::lex_ok(source));
  EXPECT_EXIT(
      {
        cap_address_space(size_t{16} << 20);
        glossmark_result result =
            glossmark_v1_derive(input.records().data(), input.records().size(),
                                input.text().data(), input.text().size());
        static constexpr char kExpected[] = "glossmark: out of memory";
        bool ok = result.status == GLOSSMARK_STATUS_ABORT &&
                  result.text_len == sizeof(kExpected) - 1 &&
                  memcmp(result.text, kExpected, result.text_len) == 0;
        glossmark_v1_free(&result);
        _exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
#endif

// A failed allocation of the answer is an abort for want of memory, and an
// exception of a kind the engine does not know an internal error; when even
// that message cannot be allocated, the answer is the one that needs no
// allocation.
TEST(Entry, AllocationFailuresAndUnknownExceptionsAbortWithAMessage) {
  testing::Input input(testing::lex_ok("/// m\nstruct S;"));
  const struct {
    const char* name;
    int throwing_news;
    bool bad_alloc;
    const char* message;
  } cases[] = {
      {"bad_alloc", 1, true, "glossmark: out of memory"},
      {"unknown exception", 1, false, "glossmark: internal error"},
      {"unknown exception, then again for its message", 2, false,
       "glossmark: out of memory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    news_that_throw = c.throwing_news;
    throw_bad_alloc = c.bad_alloc;
    glossmark_result result =
        glossmark_v1_derive(input.records().data(), input.records().size(),
                            input.text().data(), input.text().size());
    int unused_throws = news_that_throw;
    news_that_throw = 0;
    EXPECT_EQ(unused_throws, 0);
    EXPECT_EQ(result.status, GLOSSMARK_STATUS_ABORT);
    EXPECT_EQ(std::string(result.text, result.text_len), c.message);
    glossmark_v1_free(&result);
  }
}

TEST(Entry, MalformedInputAbortsWithoutReadingPastIt) {
  const std::string text = "abc";
  glossmark_token group_past_end{};
  group_past_end.kind = GLOSSMARK_TOKEN_GROUP;
  group_past_end.group_len = 5;
  EntryAnswer answer = call_entry(&group_past_end, 1, text.data(), text.size());
  ASSERT_TRUE(answer.aborted);
  EXPECT_EQ(answer.message,
            "glossmark: malformed token stream: group overruns its parent");

  glossmark_token ident{};
  ident.kind = GLOSSMARK_TOKEN_IDENT;
  ident.text_len = 3;
  answer = call_entry(&ident, 1, nullptr, 3);
  ASSERT_TRUE(answer.aborted);
  EXPECT_EQ(answer.message, "glossmark: malformed token stream: no text");

  // Counts that span numbers or text offsets cannot address are refused
  // before anything is read.
  answer = call_entry(nullptr, size_t{GLOSSMARK_SPAN_RESOLVED_AT_CALL_SITE},
                      nullptr, 0);
  ASSERT_TRUE(answer.aborted);
  EXPECT_EQ(answer.message, "glossmark: derive input too large");
#if SIZE_MAX > UINT32_MAX
  // A text longer than 32-bit offsets reach; a 32-bit size_t cannot say one.
  answer = call_entry(nullptr, 0, nullptr, size_t{UINT32_MAX} + 1);
  ASSERT_TRUE(answer.aborted);
  EXPECT_EQ(answer.message, "glossmark: derive input too large");
#endif
}

TEST(Entry, FreeIsSafeOnAZeroedResultAndLeavesItZeroed) {
  glossmark_result zeroed{};
  glossmark_v1_free(&zeroed);
  EXPECT_EQ(zeroed.status, 0u);
  EXPECT_EQ(zeroed.tokens, nullptr);
  EXPECT_EQ(zeroed.token_count, 0u);
  EXPECT_EQ(zeroed.text, nullptr);
  EXPECT_EQ(zeroed.text_len, 0u);
  EXPECT_EQ(zeroed.owner, nullptr);
  glossmark_v1_free(nullptr);

  // Freed twice: the first call zeroes it, so the second frees nothing.
  testing::Input input(testing::lex_ok("/// m\nstruct S;"));
  glossmark_result result =
      glossmark_v1_derive(input.records().data(), input.records().size(),
                          input.text().data(), input.text().size());
  EXPECT_NE(result.owner, nullptr);
  glossmark_v1_free(&result);
  EXPECT_EQ(result.owner, nullptr);
  EXPECT_EQ(result.token_count, 0u);
  glossmark_v1_free(&result);
}

}  // namespace
}  // namespace glossmark
