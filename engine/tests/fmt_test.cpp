#include "fmt.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "attr.h"
#include "syntax/literal.h"
#include "syntax/tokens.h"
#include "test_util.h"

namespace glossmark {
namespace {

using syntax::SpanId;
using testing::source_of;
using testing::str;

constexpr SpanId kLiteralSpan = 7;
constexpr SpanId kStaleSpan = 9;
// Where a rewritten name lands: the literal's location, resolved at the call
// site like the field bindings it names. Each `,` stays at the literal.
constexpr SpanId kNameSpan = syntax::resolved_at_call_site(kLiteralSpan);

// A record whose literal is written as `written`, holding a leftover
// argument `, stale` so that tests see whether the pass replaced `args`.
Display record(const char* written) {
  Display d;
  d.fmt = syntax::Text(testing::as_str(written));
  d.fmt_span = kLiteralSpan;
  d.args.emit_punct(',', syntax::Spacing::kAlone, kStaleSpan);
  d.args.emit_ident("stale", kStaleSpan);
  return d;
}

// Runs the pass on the value of the record's literal, as an override does:
// false without running it when the literal cannot be read.
syntax::Result<bool> expand(Display& d) {
  syntax::Text value;
  if (!syntax::string_literal_value(d.fmt.view(), value)) return false;
  return d.expand_shorthand(value.view());
}

std::string value_of(const Display& d) {
  syntax::Text value;
  if (!syntax::string_literal_value(d.fmt.view(), value)) {
    return "<unreadable " + str(d.fmt.view()) + ">";
  }
  return str(value.view());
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
      {R"("{007}")", "{}", ", _007"},
      {R"("{_x9}")", "{}", ", _x9"},
      // Names are read as rustc reads identifiers: XID_Start (or `_`), then
      // XID_Continue.
      {"\"{a\u00e9}\"", "{}", ", a\u00e9"},
      {"\"{\u0432\u0435\u0441} kg\"", "{} kg", ", \u0432\u0435\u0441"},
      {"\"{\u00e9}\"", "{}", ", \u00e9"},
      {"\"{\u540d\u524d:>4}\"", "{:>4}", ", \u540d\u524d"},
      {"\"{a\u0301b}\"", "{}", ", a\u0301b"},
      {"\"{a\u00b7b}\"", "{}", ", a\u00b7b"},
      {R"("}} {a:}>5} {b } {c:>+#05.2e	}")", "}} {:}>5} { } {:>+#05.2e	}",
       ", a , b , c"},
      {R"("{a:x?} {b:#X?} {c:<w$.p$o}")", "{:x?} {:#X?} {:<w$.p$o}",
       ", a , b , c"},
      // Keywords name fields only as raw identifiers; `{r#type}` is the
      // same name.
      {R"("{type} {r#type} {dyn} {async:?}")", "{} {} {} {:?}",
       ", r#type , r#type , r#dyn , r#async"},
      {R"("{self:?} {self:x} {self:#?} {Self}")", "{:?} {:x} {:#?} {}",
       ", self , self , self , Self"},
      {R"("{self:}<5?} {self:}^x}")", "{:}<5?} {:}^x}", ", self , self"},
      // A width or precision taken from a position names that field: the
      // anonymous arguments no longer stand at the fields' positions.
      {R"("{1} {0:>1$}")", "{} {:>_1$}", ", _1 , _0 , _1 = _1"},
      {R"("{0:01$} {1:x<0$.1$} {a:0$}")", "{:0_1$} {:x<_0$._1$} {:_0$}",
       ", _0 , _1 , a , _1 = _1 , _0 = _0"},
      // A count's digits name the field by their value: `001$` is the zero
      // flag and field 1, as is `01$`, which is passed once.
      {R"("[{0:001$}] [{2:.01$}] [{1:.1$}]")", "[{:0_1$}] [{:._1$}] [{:._1$}]",
       ", _0 , _2 , _1 , _1 = _1"},
      {R"("{a:010$} {b:>+#0000$.00$}")", "{:0_10$} {:>+#0_0$._0$}",
       ", a , b , _10 = _10 , _0 = _0"},
      {R"("{a:>w$.3} {a:+#010.3e} {0:.*}")", "{:>w$.3} {:+#010.3e} {:.*}",
       ", a , a , _0"},
      // Braces as fill characters are options, not placeholders.
      {R"("{a:{<5} {b:}^5$}")", "{:{<5} {:}^_5$}", ", a , b , _5 = _5"},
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
    syntax::Result<bool> rewritten = expand(d);
    ASSERT_TRUE(rewritten.ok());
    EXPECT_TRUE(rewritten.value());
    EXPECT_EQ(value_of(d), c.value);
    EXPECT_FALSE(syntax::is_raw_string_literal(d.fmt.view()))
        << str(d.fmt.view());
    EXPECT_EQ(d.fmt_span, kLiteralSpan);
    EXPECT_EQ(source_of(d.args), c.args);
    std::vector<SpanId> expected;
    for (uint32_t i = 0; i < d.args.size(); ++i) {
      expected.push_back(i % 2 == 0 ? kLiteralSpan : kNameSpan);
    }
    EXPECT_EQ(testing::spans_of(d.args), expected);
  }
}

// Bindings for the fields of `definition`, parsed and kept alive with
// them.
struct Bound {
  explicit Bound(const char* definition)
      : parsed(testing::parse_ok(definition)) {
    bindings.input = &parsed.value();
    bindings.fields = &parsed.value().fields;
  }
  testing::Parsed parsed;
  FieldBindings bindings;
};

TEST(Shorthand, LeavesTextThatWriteRefusesAsWrittenWithFieldsByPosition) {
  // rustc then reports its own error for the text, as for a hand-written
  // `write!` that passes the fields by position and captures the names.
  struct Case {
    const char* written;
    const char* definition;
    const char* args;
  };
  const Case cases[] = {
      {R"("[{a.0}]")", "struct S { a: (u8,) }", ", a = a"},
      {R"("{x.y} {x:q}")", "struct S { x: u8 }", ", x = x"},
      {R"("[{r#x}] {r#self} {r#}")", "struct S { r#x: u8 }", ", r = r"},
      {R"("[{_}]")", "struct S(u8);", ", _0"},
      {R"("{_:?}")", "struct S(u8);", ", _0"},
      {R"("[{0:5$}]")", "struct S(u8, usize);", ", _0 , _1"},
      {R"("[{0:.2$}]")", "struct S(u8, usize);", ", _0 , _1"},
      {R"("[{0:65536$}]")", "struct S(u8, usize);", ", _0 , _1"},
      {R"("{a:0$}")", "struct S { a: u8 }", ", a = a"},
      {R"("{12ab}")", "struct S(u8, u8);", ", _0 , _1"},
      {"\"caf\u00e9 {0 x}\"", "struct S(u8);", ", _0"},
      {R"("{0:x y} {0:?x} {0:{{}")", "struct S(u8);", ", _0"},
      {R"("{0:q} {0:xx} {0:_} {0:_$}")", "struct S(u8);", ", _0"},
      {"\"{a\U0001F600}\"", "struct S { a: u8 }", ", a = a"},
      {R"("}} {a} {type} {b:?} }")", "struct S { a: u8, b: u8 }",
       ", a = a , b = b"},
      {R"("{a:} {a:.1$")", "struct S { a: u8 }", ", a = a"},
      {R"(r"{a:1$}")", "struct S { a: u8 }", ", a = a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    Bound bound(c.definition);
    ASSERT_TRUE(bound.parsed.ok());
    Display d = record(c.written);
    syntax::Text value;
    ASSERT_TRUE(syntax::string_literal_value(d.fmt.view(), value));
    syntax::Result<bool> rewritten =
        d.expand_shorthand(value.view(), &bound.bindings);
    ASSERT_TRUE(rewritten.ok());
    EXPECT_FALSE(rewritten.value());
    EXPECT_EQ(str(d.fmt.view()), c.written);
    EXPECT_EQ(d.fmt_span, kLiteralSpan);
    EXPECT_EQ(source_of(d.args), c.args);
    std::vector<SpanId> expected;
    for (uint32_t i = 0; i < d.args.size(); ++i) {
      expected.push_back(i % 2 == 0 ? kLiteralSpan : kNameSpan);
    }
    EXPECT_EQ(testing::spans_of(d.args), expected);
  }
}

TEST(Shorthand, TellsWhichTextsWriteTakes) {
  // Whether the pass marks the text as one that `write!` refuses, with
  // `positional` fields (none: no bindings, so any position). Texts that
  // the pass leaves as written for lack of a name are told apart too.
  struct Case {
    const char* text;
    const char* definition;
    bool well_formed;
  };
  const char* const kNamed = "struct S { a: u8 }";
  const char* const kOne = "struct S(u8);";
  const char* const kTwo = "struct S(u8, u8);";
  const Case cases[] = {
      {"", kNamed, true},
      {"{{a}} }} {{", kNamed, true},
      {"{a} {0} {r#type} {Self} {\u00e9t\u00e9}", kNamed, true},
      {"{a } {b:>8 }", kNamed, true},
      {"{0:1$} {1:.0$} {a:w$.p$} {a:w$.1$}", kTwo, true},
      {"{0:9$}", nullptr, true},
      {"{0:0$}", kOne, true},
      {"{a:00}", kNamed, true},
      {"{a:}^+#010.5x} {a:{<3} {a:\u00e9^3}", kNamed, true},
      {"{a:?} {a:#?} {a:x?} {a:X?} {a:o} {a:p} {a:b} {a:e} {a:E}", kNamed,
       true},
      {"{a:99999}", kNamed, true},
      {"{a:>}", kNamed, true},
      {"{} {:?} {a} {:>8.1$}", kTwo, true},
      {"}", kNamed, false},
      {"{a}}", kNamed, false},
      {"{_}", kNamed, false},
      {"{a.b}", kNamed, false},
      {"{a b}", kNamed, false},
      {"{ a}", kNamed, false},
      {"{} {", kNamed, false},
      {"{a:1$}", kOne, false},
      {"{a:.1$}", kOne, false},
      {"{a:w$.1$}", kOne, false},
      {"{a:00001$}", kOne, false},
      {"{a:4294967296$}", kTwo, false},
      {"{0:$}", kOne, false},
      {"{a:?#}", kNamed, false},
      {"{a:y}", kNamed, false},
      {"{a:x?y}", kNamed, false},
      {"{a:>", kNamed, false},
      {"{:.1$} {:.*}", kOne, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Bound bound(c.definition != nullptr ? c.definition : kNamed);
    ASSERT_TRUE(bound.parsed.ok());
    Display d = record(("\"" + std::string(c.text) + "\"").c_str());
    syntax::Text value;
    ASSERT_TRUE(syntax::string_literal_value(d.fmt.view(), value));
    syntax::Result<bool> rewritten = d.expand_shorthand(
        value.view(), c.definition != nullptr ? &bound.bindings : nullptr);
    ASSERT_TRUE(rewritten.ok());
    EXPECT_EQ(!d.reported_over_whole_message, c.well_formed);
    if (!c.well_formed) {
      EXPECT_FALSE(rewritten.value());
    }
  }
}

TEST(Shorthand, FindsWherePlaceholdersCloseAndWhatTheyFormatWith) {
  struct Case {
    const char* rest;  // the text after a placeholder's name
    uint32_t close;
    bool display;
  };
  constexpr uint32_t kNone = syntax::Str::kNotFound;
  const Case cases[] = {
      {"} tail", 0, true},
      {":} tail", 1, true},
      {":>8} {b}", 3, true},
      {":.1$}", 4, true},
      {":?}", 2, false},
      {":x?}", 3, false},
      {":#p}", 3, false},
      {":>20E}", 5, false},
      // A brace as the fill is no closing brace.
      {":}<5}", 4, true},
      {":}^p}", 4, false},
      {":{<5}", 4, true},
      {".y}", kNone, false},
      {":>5", kNone, false},
      {"", kNone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rest);
    syntax::Str rest = testing::as_str(c.rest);
    EXPECT_EQ(placeholder_close(rest), c.close);
    EXPECT_EQ(formats_with_display(rest), c.display);
  }
}

TEST(Shorthand, AbandonsUnreadableTextLeavingRecordUntouched) {
  // The last: `.*` takes one more anonymous argument, which would be the
  // named argument that `2$` adds.
  const char* const cases[] = {
      R"("{}")",          R"("{a} and {}")",    R"("{:?}")",
      R"("{ a }")",       R"("{-1}")",          R"("{}}")",
      R"("ends {")",      R"("ends {a")",       R"("{a} {0")",
      R"("{a} {")",       R"(r"raw {}")",       R"(r#"{"}"#)",
      R"("{\n}")",        R"("{self")",         R"("\q {self}")",
      "\"{\u00b7}\"",     "\"{\u0301}\"",       "\"{\xff}\"",
      "\"{\U0001F600}\"", R"("{0:.*} {1:2$}")",
  };
  for (const char* written : cases) {
    SCOPED_TRACE(written);
    Display d = record(written);
    syntax::Result<bool> rewritten = expand(d);
    ASSERT_TRUE(rewritten.ok());
    EXPECT_FALSE(rewritten.value());
    EXPECT_EQ(str(d.fmt.view()), written);
    EXPECT_EQ(d.fmt_span, kLiteralSpan);
    EXPECT_EQ(source_of(d.args), ", stale");
    EXPECT_EQ(testing::spans_of(d.args),
              (std::vector<SpanId>{kStaleSpan, kStaleSpan}));
  }
}

TEST(Shorthand, ReadsNothingPastACountThatEndsTheText) {
  // Each text is exactly its bytes on the heap, so that the sanitizers see
  // a read of the byte after a width's or precision's last digit. The
  // unclosed placeholder is left as written, for rustc to report, with the
  // names it holds passed by name.
  struct Case {
    const char* text;
    const char* args;
  };
  const Case cases[] = {
      {"{x:5", ", x = x"},
      {"{x:>12", ", x = x"},
      {"{0:.3", ""},
      {"{x:1$.05", ", x = x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string_view bytes(c.text);
    const std::vector<char> heap(bytes.begin(), bytes.end());
    const syntax::Str text(heap.data(), static_cast<uint32_t>(heap.size()));
    Display d = record(R"("unchanged")");
    syntax::Result<bool> rewritten = d.expand_shorthand(text);
    ASSERT_TRUE(rewritten.ok());
    EXPECT_FALSE(rewritten.value());
    EXPECT_TRUE(d.reported_over_whole_message);
    EXPECT_EQ(value_of(d), "unchanged");
    EXPECT_EQ(source_of(d.args), c.args);
  }
}

TEST(Shorthand, SelfWithDisplayIsAnErrorAtTheLiteral) {
  // `{self}` would make the derived Display call itself forever.
  const char* const cases[] = {
      R"("{self}")",        R"("a {b} {self}")", R"("{self:>8}")",
      R"("{self:08.3}")",   R"("{self:}")",      R"(r"{self} {self:?}")",
      R"("{self:width$}")", R"("{self:}<5}")",   R"("{self:}>}")",
  };
  for (const char* written : cases) {
    SCOPED_TRACE(written);
    Display d = record(written);
    syntax::Result<bool> status = expand(d);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(str(status.error().text().view()),
              "`{self}` in a message formats the value with the Display being "
              "derived, which calls itself forever; name a field, or use a "
              "formatting trait such as `{self:?}`");
    EXPECT_EQ(status.error().start, kLiteralSpan);
    EXPECT_EQ(status.error().end, kLiteralSpan);
    EXPECT_EQ(str(d.fmt.view()), written);
    EXPECT_EQ(source_of(d.args), ", stale");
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
      {"a\u00e9}", false, "a\u00e9", "}"},
      {"\u540d\u524d:?}", false, "\u540d\u524d", ":?}"},
      {"a\U0001F600}", false, "a", "\U0001F600}"},
      {"a\xff}", false, "a", "\xff}"},
      {"007}", true, "_007", "}"},
      {"12ab}", true, "_12", "ab}"},
      {"1\u0661}", true, "_1", "\u0661}"},
      {"99999999999999999999999", true, "_99999999999999999999999", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    syntax::Str rest = testing::as_str(c.input);
    std::string name;
    if (c.digits) {
      syntax::Text text;
      take_int(rest, text);
      name = str(text.view());
    } else {
      name = str(take_ident(rest));
    }
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(str(rest), c.rest);
  }
}

TEST(Shorthand, KeywordsOfEveryEditionNeedRawIdentifiers) {
  struct Case {
    const char* name;
    bool raw;
  };
  const Case cases[] = {
      {"type", true},  {"fn", true},       {"match", true},    {"dyn", true},
      {"async", true}, {"await", true},    {"try", true},      {"gen", true},
      {"yield", true}, {"abstract", true}, {"macro", true},    {"union", false},
      {"self", false}, {"Self", false},    {"super", false},   {"crate", false},
      {"_", false},    {"r", false},       {"Type", false},    {"types", false},
      {"typ", false},  {"", false},        {"default", false}, {"raw", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(needs_raw_identifier(testing::as_str(c.name)), c.raw);
  }
}

}  // namespace
}  // namespace glossmark
