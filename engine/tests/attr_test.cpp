/*
 * Checks how message attributes on a Rust type or enum variant become `write!` calls. Table rows
 * of source text are parsed, a helper is built from the type's own attributes to pick up its two
 * markers, and the helper then reads a message from those attributes or from an enum and variant
 * pair. Results are compared as decoded text, as emitted tokens and as span numbers, so a change
 * in what the user sees or where rustc points shows up. Malformed input is expected to abort with
 * exact wording, while shorthand errors come back as a failed result. The last test covers the
 * cleaning of doc text on its own.
 */
#include "attr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syntax/literal.h"
#include "syntax/parse.h"
#include "syntax/tokens.h"
#include "test_util.h"

namespace glossmark {
namespace {

using syntax::Maybe;
using syntax::SpanId;
using syntax::TokenStream;
using testing::abort_message_of;
using testing::parse_ok;
using testing::Parsed;
using testing::Site;
using testing::source_of;
using testing::spans_text;
using testing::str;

// Only the front half of the message: the reason follows it, either kNoArgumentList or the words
// of the literal parser.
constexpr const char* kOverrideAbort =
    "#[glossmark(\"foo\")] must contain string arguments: ";
constexpr const char* kNoArgumentList =
    "expected attribute arguments in parentheses: #[glossmark(...)]";
// Compared as a whole string, so any change to the engine's wording has to be made here too.
constexpr const char* kMultiLineAbort =
    "Multi-line comments are disabled by default by glossmark. Please "
    "consider using block doc comments (/** */) or adding the "
    "#[ignore_extra_doc_attributes] attribute to your type next to the "
    "derive.";
constexpr const char* kMissingEnumDoc =
    "Missing doc comment on enum with #[prefix_enum_doc_attributes]. Please "
    "remove the attribute or add a doc comment to the enum itself.";

// The attributes written on the type itself. They serve both as the source of the markers and as
// the source of the message.
Attributes own_attrs(const Parsed& parsed) {
  return Attributes::of(parsed.value(), parsed.value().attrs);
}

// The attributes of the definition's only variant.
Attributes only_variant_attrs(const Parsed& parsed, Site site = Site::here()) {
  const syntax::DeriveInput& input = parsed.value();
  // Reading `variants.begin` below needs exactly one variant. Any other count records a failure at
  // the given site and yields an empty attribute list, so the caller can go on without indexing a
  // variant that is not there.
  if (input.variants.size() != 1) {
    ADD_FAILURE_AT(site.file, site.line)
        << input.variants.size() << " variants";
    return Attributes{input.buffer, nullptr, 0};
  }
  return Attributes::of(input, input.variant_list[input.variants.begin].attrs);
}

// The message of a definition's own attributes, read with its own markers.
Maybe<Display> read_message(const Parsed& parsed, Site site = Site::here()) {
  syntax::Result<Maybe<Display>> result =
      AttrsHelper::new_(own_attrs(parsed)).display(own_attrs(parsed));
  // An error is recorded as a failure here and then looks like "no message" to the caller. A row
  // that expects no message therefore still fails when reading went wrong.
  if (!result.ok()) {
    ADD_FAILURE_AT(site.file, site.line)
        << "no message: " << str(result.error().text().view());
    return Maybe<Display>();
  }
  return syntax::moved(result.value());
}

// Decodes the literal, so that rows can state the text a user would see whatever the spelling:
// `"a\x41 {}"` reads as `aA {}`. An unreadable literal comes back in a marked form that shows the
// offending token in the failure output.
std::string value_of(const Display& d) {
  syntax::Text value;
  if (!syntax::string_literal_value(d.fmt.view(), value)) {
    return "<unreadable " + str(d.fmt.view()) + ">";
  }
  return str(value.view());
}

// A marker counts only as a single-segment path: `a::` or a leading `::` in front turns it into
// some other attribute. Arguments or a value after it change nothing, repeating it is harmless,
// and the two markers are independent of each other.
TEST(Attrs, MarkersSwitchOnByBarePathWhateverFollows) {
  struct Case {
    const char* source;
    bool ignore_extra;
    bool prefix;
  };
  const Case cases[] = {
      {"struct S;", false, false},
      {"#[ignore_extra_doc_attributes] struct S;", true, false},
      {"#[ignore_extra_doc_attributes(anything)] struct S;", true, false},
      {"#[ignore_extra_doc_attributes = 1] struct S;", true, false},
      {"#[a::ignore_extra_doc_attributes] struct S;", false, false},
      {"#[::ignore_extra_doc_attributes] struct S;", false, false},
      {"/// x\n#[prefix_enum_doc_attributes]\n#[prefix_enum_doc_attributes]\n"
       "enum E {}",
       false, true},
      {"#[prefix_enum_doc_attributes] #[derive(Debug)] "
       "#[ignore_extra_doc_attributes] enum E {}",
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Parsed parsed = parse_ok(c.source);
    AttrsHelper helper = AttrsHelper::new_(own_attrs(parsed));
    EXPECT_EQ(helper.ignore_extra_doc_attributes, c.ignore_extra);
    EXPECT_EQ(helper.prefix_enum_doc_attributes, c.prefix);
  }
}

TEST(Attrs, ReadsOverrideElseFirstDocAttribute) {
  struct Case {
    const char* source;
    const char* value;    // null: no message
    // Set where the spelling matters as well as the value. Raw `r"raw"` comes out as an ordinary
    // literal, while `r"raw {}"` and the escape in `"a\x41 {}"` keep their source form.
    const char* written;  // null: any ordinary (non-raw) literal
    const char* args;
    // Where rustc would point. Tokens are numbered in pre-order from 2, and everything a doc
    // comment stands for shares the comment's number, so `/// x` in front gives 2. In `#[doc =
    // "x"]` the literal is fifth (`#` 2, `[..]` 3, `doc` 4, `=` 5) and gives 6; a bare marker
    // attribute before it takes three numbers and moves it to 9.
    SpanId span;
  };
  const Case cases[] = {
      {"struct S;", nullptr, nullptr, "", 0},
      {"#[derive(Debug)]\n#[ignore_extra_doc_attributes]\nstruct S;", nullptr,
       nullptr, "", 0},
      {"#[a::doc = \"x\"]\n#[a::glossmark(\"y\")]\nstruct S;", nullptr, nullptr,
       "", 0},
      {"/// Hello world \nstruct S;", "Hello world", nullptr, "", 2},
      {"///\nstruct S;", "", nullptr, "", 2},
      {"/**\n * First\n * Second\n */\nstruct S;", "First\nSecond", nullptr, "",
       2},
      {"/// **bold** text\nstruct S;", "bold** text", nullptr, "", 2},
      {"/// code {0:?} of {name}\nstruct S;", "code {:?} of {}", nullptr,
       ", _0 , name", 2},
      {"/// {名前} {café}\nstruct S;", "{} {}", nullptr, ", 名前 , café", 2},
      {"/// a\n/// b\n#[ignore_extra_doc_attributes]\nstruct S;", "a", nullptr,
       "", 2},
      {"#[doc = \"failed with code {code}\"]\nstruct S;", "failed with code {}",
       nullptr, ", code", 6},
      {R"(#[doc = "\u{3000}\u{a0}x\u{2029}\u{85} "] struct S;)", "x", nullptr,
       "", 6},
      {"#[ignore_extra_doc_attributes]\n#[doc = \"first\"]\n#[doc(hidden)]\n"
       "struct S;",
       "first", nullptr, "", 9},
      {"#[glossmark(\"foo\")]\n/// one\n/// two\nstruct S;", "foo", nullptr, "",
       6},
      {"#[glossmark(\"x\")]\n#[doc(hidden)]\nstruct S;", "x", nullptr, "", 6},
      {"#[glossmark(\"first {x}\")]\n#[glossmark(42)]\nstruct S;", "first {}",
       nullptr, ", x", 6},
      {"#[glossmark(r\"raw\")] struct S;", "raw", "\"raw\"", "", 6},
      {"#[glossmark(r\"raw {}\")] struct S;", "raw {}", "r\"raw {}\"", "", 6},
      {"#[glossmark(\"a\\x41 {}\")] struct S;", "aA {}", "\"a\\x41 {}\"", "",
       6},
      {"#[glossmark[\"x\"]] struct S;", "x", nullptr, "", 6},
      {"#[glossmark{\"x\"}] struct S;", "x", nullptr, "", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Parsed parsed = parse_ok(c.source);
    Maybe<Display> d = read_message(parsed);
    // Without a message the remaining columns have no meaning, so the row ends here.
    if (c.value == nullptr) {
      EXPECT_FALSE(d.has);
      continue;
    }
    ASSERT_TRUE(d.has);
    EXPECT_EQ(value_of(d.value), c.value);
    if (c.written != nullptr) {
      EXPECT_EQ(str(d.value.fmt.view()), c.written);
    } else {
      EXPECT_FALSE(syntax::is_raw_string_literal(d.value.fmt.view()))
          << str(d.value.fmt.view());
    }
    EXPECT_EQ(d.value.fmt_span, c.span);
    EXPECT_EQ(source_of(d.value.args), c.args);
    // Each `,` at the literal, each name at the literal resolved at the
    // call site.
    std::vector<SpanId> expected;
    // The parity test relies on arguments alternating between a comma and one name: `, _0 , name`
    // at span 2 must give 2, 2@call, 2, 2@call. A row whose argument is passed as `a = a` would
    // break that pattern and belongs in the emission test instead.
    for (uint32_t i = 0; i < d.value.args.size(); ++i) {
      expected.push_back(i % 2 == 0 ? c.span
                                    : syntax::resolved_at_call_site(c.span));
    }
    EXPECT_EQ(spans_text(testing::spans_of(d.value.args)),
              spans_text(expected));
  }
}

// Such groups have no visible delimiters and appear when a macro passes a captured fragment on.
// The reader has to look through them around the literal, around the whole attribute body and when
// nested.
TEST(Attrs, ReadsMessagesThroughInvisibleGroups) {
  // Spans in pre-order from 2: `#` 2, `[..]` 3, then the attribute's
  // contents, an invisible group taking a number of its own.
  struct Case {
    const char* source;
    const char* value;
    SpanId span;
  };
  // Each group shifts the literal by one. In the first row `doc` is 4, `=` 5, the group 6 and the
  // literal 7; in the last, `glossmark` is 4, its list 5, the two groups 6 and 7, and the literal
  // 8.
  const Case cases[] = {
      {"#[doc = __none__(\" x {a}\")] struct S;", "x {}", 7},
      {"#[__none__(doc = \"x\")] struct S;", "x", 7},
      {"#[__none__(glossmark(\"x\"))] struct S;", "x", 7},
      {"#[glossmark(__none__(\"x\"))] struct S;", "x", 7},
      {"#[glossmark(__none__(__none__(r\"x {0}\")))] struct S;", "x {}", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Parsed parsed = testing::parse_invisible_ok(c.source);
    Maybe<Display> d = read_message(parsed);
    ASSERT_TRUE(d.has);
    EXPECT_EQ(value_of(d.value), c.value);
    EXPECT_EQ(d.value.fmt_span, c.span);
  }
}

TEST(Attrs, MalformedMessageAttributesAbortWithExactMessage) {
  struct Case {
    const char* source;
    const char* message;  // null: the override abort with the parser's words
  };
  // Must outlive the table, whose first two rows keep pointers into it.
  const std::string no_list = std::string(kOverrideAbort) + kNoArgumentList;
  // Order matters in several rows. A malformed first override aborts even when a good one follows.
  // Without the ignore marker, two doc attributes give the multi-line abort before either is read;
  // with it, the first is taken, and `doc(hidden)` then aborts as "not implemented" although a
  // readable comment follows.
  const Case cases[] = {
      {"#[glossmark]\nstruct S;", no_list.c_str()},
      {"#[glossmark = \"x\"]\nstruct S;", no_list.c_str()},
      {"#[glossmark(\"a\", \"b\")]\nstruct S;", nullptr},
      {"#[glossmark(42)]\nstruct S;", nullptr},
      {"#[glossmark()]\nstruct S;", nullptr},
      {"#[glossmark(b\"x\")]\nstruct S;", nullptr},
      {"#[glossmark(\"x\"suffix)]\nstruct S;", nullptr},
      {"#[glossmark(42)]\n#[glossmark(\"ok\")]\nstruct S;", nullptr},
      {"/// a\n/// b\nstruct S;", kMultiLineAbort},
      {"#[doc = \"a\"]\n#[doc(hidden)]\nstruct S;", kMultiLineAbort},
      {"#[doc(hidden)]\n/// a\nstruct S;", kMultiLineAbort},
      {"#[doc(hidden)]\nstruct S;", "not implemented"},
      {"#[ignore_extra_doc_attributes]\n#[doc(hidden)]\n/// a\nstruct S;",
       "not implemented"},
      {"#[doc = concat!(\"a\", \"b\")]\nstruct S;", "not implemented"},
      {"#[doc]\nstruct S;", "not implemented"},
      {"#[doc = b\"x\"]\nstruct S;", "not implemented"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Parsed parsed = parse_ok(c.source);
    ASSERT_TRUE(parsed.ok());
    std::string expected;
    if (c.message != nullptr) {
      expected = c.message;
    } else {
      // Runs the literal parser on the same argument list to obtain its words, so the table need
      // not repeat them. It looks at the type's first attribute, so in a row with a null message
      // the malformed override has to come first.
      const syntax::TokenBuffer& input = parsed.buffer();
      const syntax::Attribute& attr =
          parsed.value().attributes[parsed.value().attrs.begin];
      // A null message is only for overrides that have an argument list; those without one state
      // their text through `no_list`.
      ASSERT_NE(attr.list, syntax::kNoToken);
      syntax::Result<uint32_t> literal = syntax::parse_single_string_literal(
          input, syntax::Range{attr.list + 1, input.after(attr.list)},
          input.span(attr.list));
      // If the parser accepted the literal there would be no reason to compare with, so the row
      // stops here.
      ASSERT_FALSE(literal.ok());
      ASSERT_FALSE(literal.error().message.empty());
      expected = kOverrideAbort + str(literal.error().text().view());
    }
    EXPECT_EQ(
        abort_message_of([&] {
          (void)AttrsHelper::new_(own_attrs(parsed)).display(own_attrs(parsed));
        }),
        expected);
  }
}

TEST(Attrs, EmitsWriteCallAfterExistingTokens) {
  struct Case {
    const char* source;
    const char* emitted;
    // Span 0 is the call site, 1 the mixed site, and `n@call` is span n resolved at the call site;
    // a group counts once, before its contents. For `"a {x} {0}"`: 42 is `before`, 0 0 0 are
    // `write`, `!` and the parentheses, 1 is `formatter`, 0 its comma, 6 the literal, then 6
    // 6@call for each of `, x` and `, _0`.
    const char* spans;
  };
  const Case cases[] = {
      {"#[glossmark(\"plain\")] struct S;",
       R"(before write ! (formatter , "plain"))", "42 0 0 0 1 0 6"},
      {"#[glossmark(\"a {x} {0}\")] struct S;",
       R"(before write ! (formatter , "a {} {}" , x , _0))",
       "42 0 0 0 1 0 6 6 6@call 6 6@call"},
      {"#[glossmark(r\"{}\")] struct S;",
       R"(before write ! (formatter , r"{}"))", "42 0 0 0 1 0 6"},
      {"/// {a}\nstruct S;", R"(before write ! (formatter , "{}" , a))",
       "42 0 0 0 1 0 2 2 2@call"},
      // A doc comment's text that `write!` refuses goes through `concat!`,
      // at the doc comment (`::core` resolved at the call site), so that
      // rustc reports the error over the whole comment; the names it holds
      // are passed by name, since `concat!` lets `write!` capture none. An
      // override's literal is the source itself and needs no `concat!`.
      {"/// {a.b}\nstruct S;",
       R"(before write ! (formatter , :: core :: concat ! ("{a.b}") , a = a))",
       "42 0 0 0 1 0 2@call 2@call 2@call 2 2 2 2 2 2 2 2@call 2 2@call"},
      {"#[doc = \"  \\u{e9} { a } \"] struct S;",
       R"(before write ! (formatter , :: core :: concat ! ("é { a }")))",
       "42 0 0 0 1 0 6@call 6@call 6@call 6 6 6 6 6 6"},
      {"#[doc = \"  \\u{e9} {a} {} \"] struct S;",
       R"(before write ! (formatter , "é {a} {}"))", "42 0 0 0 1 0 6"},
      {"#[glossmark(\"{a.b}\")] struct S;",
       R"(before write ! (formatter , "{a.b}" , a = a))",
       "42 0 0 0 1 0 6 6 6@call 6 6@call"},
      // A literal that rustc refuses itself adds nothing to rustc's error.
      {"#[doc = \"\\xFF {a}\"] struct S;", R"(before write ! (formatter , ""))",
       "42 0 0 0 1 0 6"},
      {"#[doc = \"x\"suffix] struct S;", R"(before write ! (formatter , ""))",
       "42 0 0 0 1 0 6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Maybe<Display> d = read_message(parse_ok(c.source));
    ASSERT_TRUE(d.has);
    TokenStream out;
    // A token already in the stream, with a span used nowhere else, proves that emission appends
    // and leaves earlier output alone.
    out.emit_ident("before", 42);
    d.value.emit_tokens(out);
    EXPECT_EQ(source_of(out), c.emitted);
    EXPECT_EQ(spans_text(testing::spans_of(out)), c.spans);
  }
}

TEST(Attrs, VariantMessageFollowsEnumPrefixWhenMarked) {
  struct Case {
    const char* source;
    const char* emitted;  // null: no message, or the abort below
    const char* abort;
  };
  // The enum's own message is read only when the prefix marker is set: two doc lines on an
  // unmarked enum pass, and the same two on a marked one abort. It is read before the variant's,
  // so the last row reports the enum's doc lines and not the malformed `#[glossmark]` on the
  // variant. A variant without a message gives none even under a prefix, yet a marked enum without
  // a message aborts in either case.
  const Case cases[] = {
      {"/// Parse error\n#[prefix_enum_doc_attributes]\n"
       "enum E {\n  /// bad digit\n  A,\n}",
       R"(write ! (formatter , "Parse error") ? ; )"
       R"(write ! (formatter , ": ") ? ; write ! (formatter , "bad digit"))",
       nullptr},
      {"/// Parse error\nenum E {\n  /// bad digit\n  A,\n}",
       R"(write ! (formatter , "bad digit"))", nullptr},
      {"/// a\n/// b\nenum E {\n  /// v\n  A,\n}",
       R"(write ! (formatter , "v"))", nullptr},
      {"#[ignore_extra_doc_attributes]\n#[prefix_enum_doc_attributes]\n"
       "/// a\n/// b\nenum E {\n  /// v\n  /// w\n  A,\n}",
       R"(write ! (formatter , "a") ? ; )"
       R"(write ! (formatter , ": ") ? ; write ! (formatter , "v"))",
       nullptr},
      // The marker on a variant is for that variant's doc attributes only.
      {"enum E {\n  /// v\n  ///\n  /// more\n  "
       "#[ignore_extra_doc_attributes]\n"
       "  A,\n}",
       R"(write ! (formatter , "v"))", nullptr},
      {"/// a\n/// b\n#[prefix_enum_doc_attributes]\n"
       "enum E {\n  /// v\n  /// w\n  #[ignore_extra_doc_attributes]\n  A,\n}",
       nullptr, kMultiLineAbort},
      {"/// E\n#[prefix_enum_doc_attributes]\nenum E { A }", nullptr, nullptr},
      {"#[prefix_enum_doc_attributes]\nenum E {\n  /// v\n  A,\n}", nullptr,
       kMissingEnumDoc},
      {"#[prefix_enum_doc_attributes]\nenum E { A }", nullptr, kMissingEnumDoc},
      {"/// a\n/// b\n#[prefix_enum_doc_attributes]\n"
       "enum E { #[glossmark] A }",
       nullptr, kMultiLineAbort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Parsed parsed = parse_ok(c.source);
    ASSERT_TRUE(parsed.ok());
    AttrsHelper helper = AttrsHelper::new_(own_attrs(parsed));
    Maybe<VariantDisplay> messages;
    // The assertion inside leaves only the lambda, not the test. `messages` is assigned last, so
    // after an abort or an error it is still empty when checked below.
    std::string aborted = abort_message_of([&] {
      auto result = helper.display_with_input(own_attrs(parsed),
                                              only_variant_attrs(parsed));
      ASSERT_TRUE(result.ok());
      messages = syntax::moved(result.value());
    });
    // `<no abort>` is what the helper returns when the code ran to its end, so one comparison
    // covers both kinds of row.
    EXPECT_EQ(aborted, c.abort != nullptr ? c.abort : "<no abort>");
    if (c.emitted == nullptr) {
      EXPECT_FALSE(messages.has);
      continue;
    }
    ASSERT_TRUE(messages.has);
    TokenStream out;
    messages.value.emit_tokens(out);
    EXPECT_EQ(source_of(out), c.emitted);
  }
}

TEST(Attrs, PrefixedVariantCallsKeepSourceSpansOfBothMessages) {
  // Numbering for the spans below: the marker attribute takes 2 to 4, the override 5 to 9, `enum`,
  // `E` and the braces 10 to 12, and the variant's attribute 13 to 17.
  Parsed parsed = parse_ok(
      "#[prefix_enum_doc_attributes]\n#[glossmark(\"Override {0}\")]\n"
      "enum E { #[glossmark(\"v\")] A(u8) }");
  ASSERT_TRUE(parsed.ok());
  auto result =
      AttrsHelper::new_(own_attrs(parsed))
          .display_with_input(own_attrs(parsed), only_variant_attrs(parsed));
  ASSERT_TRUE(result.ok());
  ASSERT_TRUE(result.value().has);
  TokenStream out;
  result.value().value.emit_tokens(out);
  EXPECT_EQ(source_of(out),
            R"(write ! (formatter , "Override {}" , _0) ? ; )"
            R"(write ! (formatter , ": ") ? ; write ! (formatter , "v"))");
  // The override literals sit at 9 (enum) and 17 (variant), and `_0` at the
  // enum's literal resolved at the call site; `formatter` is at the mixed
  // site, every other made token at the call site.
  EXPECT_EQ(spans_text(testing::spans_of(out)),
            "0 0 0 1 0 9 9 9@call "  //
            "0 0 "                   //
            "0 0 0 1 0 0 "           //
            "0 0 "                   //
            "0 0 0 1 0 17");
}

// An error found in the literal's placeholders is returned, not turned into an abort, so that it
// keeps its location.
TEST(Attrs, ShorthandErrorsPassThroughUnchanged) {
  // `#` 2, `[..]` 3, `glossmark` 4, `(..)` 5, the literal 6.
  Parsed parsed = parse_ok("#[glossmark(\"{self}\")] struct S;");
  ASSERT_TRUE(parsed.ok());
  syntax::Result<Maybe<Display>> result =
      AttrsHelper::new_(own_attrs(parsed)).display(own_attrs(parsed));
  ASSERT_FALSE(result.ok());
  // `rfind` with position 0 tests for a prefix, so the rest of the wording may change freely.
  EXPECT_EQ(str(result.error().text().view()).rfind("`{self}`", 0), 0u);
  // Start and end are both the literal's span: the error covers that single token.
  EXPECT_EQ(result.error().start, 6u);
  EXPECT_EQ(result.error().end, 6u);
}

// Each line loses its outer white space, then one run of leading `*`, then the white space after
// that run; the joined text is trimmed last. So `**bold** text` loses both leading stars, while `*
// * item` keeps the second star because a space ends the run.
TEST(DocText, CleansEveryLineThenTheWhole) {
  // The code points with the White_Space property. A newline is among them, so text built from
  // this string is also split into lines in the middle of it.
  const std::string all_white_space =
      "\t\n\v\f\r \u0085\u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005"
      "\u2006\u2007\u2008\u2009\u200a\u2028\u2029\u202f\u205f\u3000";
  struct Case {
    std::string input;
    std::string cleaned;
  };
  // Blank lines inside the text survive and those at its ends go. U+200B and the control
  // characters 1C and 1F are not White_Space and stay. Bytes that are not valid UTF-8 also stay,
  // including a final `E2 80`, which is how the encoding of U+2028 begins but is cut short here.
  const Case cases[] = {
      {" Hello world ", "Hello world"},
      {"", ""},
      {"\n * First\n * Second\n ", "First\nSecond"},
      {"**bold** text", "bold** text"},
      {"*  * item", "* item"},
      {"\t*\t**x ", "**x"},
      {" a\r\n b\r\n", "a\nb"},
      {"a\n\n  b", "a\n\nb"},
      {"a\n*\nb", "a\n\nb"},
      {"\n\n a \n \n", "a"},
      {all_white_space + "x" + all_white_space, "x"},
      {all_white_space + "*" + all_white_space + "x", "x"},
      {"\u200bx\u200b", "\u200bx\u200b"},
      {"x\x1c\x1f", "x\x1c\x1f"},
      {"\u00e9 ", "\u00e9"},
      {"\xff x \xe2\x80", "\xff x \xe2\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    syntax::Text cleaned;
    clean_doc_text(testing::as_str(c.input), cleaned);
    EXPECT_EQ(str(cleaned.view()), c.cleaned);
  }
}

}  // namespace
}  // namespace glossmark
