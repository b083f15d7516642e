#include "fmt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attr.h"
#include "syntax/literal.h"
#include "syntax/token.h"

namespace glossmark {
namespace {

using syntax::SpanId;
using syntax::TokenTree;

constexpr SpanId kLiteralSpan = 7;
constexpr SpanId kStaleSpan = 9;
// Where a rewritten name lands: the literal's location, resolved at the call
// site like the field bindings it names. Each `,` stays at the literal.
constexpr SpanId kNameSpan = syntax::resolved_at_call_site(kLiteralSpan);

// A record whose literal is written as `written`, holding a leftover
// argument `, stale` so that tests see whether the pass replaced `args`.
Display record(const char* written) {
  Display d{TokenTree::literal(written, kLiteralSpan), {}};
  d.args.push_back(TokenTree::punct(',', syntax::Spacing::kAlone, kStaleSpan));
  d.args.push_back(TokenTree::ident("stale", kStaleSpan));
  return d;
}

TEST(Shorthand, RewritesFieldNamesIntoArguments) {
  struct Case {
    const char* written;
    const char* value;
    const char* args;
  };
  const Case cases[] = {
      {R"("Error {name}")", "Error {}", ", name"},
      {R"("{name:?}")", "{:?}", ", name"},
      {R"("{0}")", "{}", ", _0"},
      {R"("{0:>8} at {1}")", "{:>8} at {}", ", _0 , _1"},
      {R"("{a} and {b}")", "{} and {}", ", a , b"},
      {R"("{a} {a}")", "{} {}", ", a , a"},
      {R"("{{a}}")", "{{a}}", ""},
      {R"("{{{a}}}")", "{{{}}}", ", a"},
      {R"("}} {a} }")", "}} {} }", ", a"},
      {R"("{x.y}")", "{.y}", ", x"},
      {R"("{12ab}")", "{ab}", ", _12"},
      {R"("{007}")", "{}", ", _007"},
      {R"("{_}")", "{}", ", _"},
      {R"("{_x9}")", "{}", ", _x9"},
      {R"("{type} {self}")", "{} {}", ", type , self"},
      {"\"{a\u00e9}\"", "{\u00e9}", ", a"},
      {R"("no braces")", "no braces", ""},
      {R"(r"raw {a}")", "raw {}", ", a"},
      {R"(r#"no "braces""#)", "no \"braces\"", ""},
      {R"("")", "", ""},
      {R"("tab\t{a}")", "tab\t{}", ", a"},
  };
  ASSERT_EQ(kNameSpan & ~syntax::kResolvedAtCallSite, kLiteralSpan);
  ASSERT_NE(kNameSpan & syntax::kResolvedAtCallSite, 0u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    Display d = record(c.written);
    d.expand_shorthand();
    EXPECT_EQ(syntax::string_literal_value(d.fmt.text), std::string(c.value));
    EXPECT_FALSE(syntax::is_raw_string_literal(d.fmt.text)) << d.fmt.text;
    EXPECT_TRUE(d.fmt.is_literal());
    EXPECT_EQ(d.fmt.span, kLiteralSpan);
    EXPECT_EQ(syntax::to_source(d.args), c.args);
    std::vector<SpanId> expected;
    for (std::size_t i = 0; i < d.args.size(); ++i) {
      expected.push_back(i % 2 == 0 ? kLiteralSpan : kNameSpan);
    }
    EXPECT_EQ(syntax::spans_of(d.args), expected);
  }
}

TEST(Shorthand, AbandonsUnreadableTextLeavingRecordUntouched) {
  const char* const cases[] = {
      R"("{}")",     R"("{a} and {}")", R"("{:?}")",    R"("{ a }")",
      R"("{-1}")",   R"("{}}")",        R"("ends {")",  R"("ends {a")",
      R"("{a} {0")", R"("{a} {")",      "\"{\u00e9}\"", R"(r"raw {}")",
      R"(r#"{"}"#)", R"("{\n}")",
  };
  for (const char* written : cases) {
    SCOPED_TRACE(written);
    Display d = record(written);
    d.expand_shorthand();
    EXPECT_EQ(d.fmt.text, written);
    EXPECT_EQ(d.fmt.span, kLiteralSpan);
    EXPECT_EQ(syntax::to_source(d.args), ", stale");
    EXPECT_EQ(syntax::spans_of(d.args),
              (std::vector<SpanId>{kStaleSpan, kStaleSpan}));
  }
}

TEST(Shorthand, ScannersStopAtFirstCharacterOutsideTheirSet) {
  struct Case {
    const char* input;
    bool digits;
    const char* name;
    const char* rest;
  };
  const Case cases[] = {
      {"abc_9-x}", false, "abc_9", "-x}"},
      {"a", false, "a", ""},
      {"_}", false, "_", "}"},
      {"a\u00e9}", false, "a", "\u00e9}"},
      {"007}", true, "_007", "}"},
      {"12ab}", true, "_12", "ab}"},
      {"99999999999999999999999", true, "_99999999999999999999999", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    std::string_view rest = c.input;
    std::string name = c.digits ? take_int(rest) : take_ident(rest);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(rest, c.rest);
  }
}

}  // namespace
}  // namespace glossmark
