//! Where a message comes from (doc comments, the override attribute, the
//! marker for extra doc attributes) and how doc text is cleaned.

// The doc comments here are the inputs under test, odd layouts included.
#![allow(clippy::tabs_in_doc_comments, clippy::empty_docs, clippy::doc_lazy_continuation)]

use glossmark::Display;

mod common;
use common::check;

#[test]
fn line_doc_comments_are_trimmed_and_lose_leading_stars() {
    /// Hello world   
    #[derive(Display)]
    struct Trailing;

    ///
    #[derive(Display)]
    struct Empty;

    /// **bold** text
    #[derive(Display)]
    struct Bold;

    /// * bullet {0}
    #[derive(Display)]
    struct Bullet(u8);

    /// *  * item
    #[derive(Display)]
    struct OneRunOfStars;

    /// ****
    #[derive(Display)]
    struct OnlyStars;

    ///	tabbed
    #[derive(Display)]
    struct Tabs;

    check(&[
        (&Trailing, "Hello world"),
        (&Empty, ""),
        (&Bold, "bold** text"),
        (&Bullet(1), "bullet 1"),
        (&OneRunOfStars, "* item"),
        (&OnlyStars, ""),
        (&Tabs, "tabbed"),
    ]);
}

#[test]
fn block_doc_comments_are_cleaned_line_by_line() {
    /**
     * First
     * Second
     */
    #[derive(Display)]
    struct Starred;

    /**
     * First
     *
     * Second {0}
     */
    #[derive(Display)]
    struct BlankLineKept(u8);

    /** inline {0} */
    #[derive(Display)]
    struct Inline(u8);

    /**
        indented
          more
    */
    #[derive(Display)]
    struct Indented;

    /** **bold** start */
    #[derive(Display)]
    struct BoldBlock;

    /**
     ** double
     ***
     */
    #[derive(Display)]
    struct StarRuns;

    /** a "quoted" \ text */
    #[derive(Display)]
    struct Quoted;

    check(&[
        (&Starred, "First\nSecond"),
        (&BlankLineKept(2), "First\n\nSecond 2"),
        (&Inline(3), "inline 3"),
        (&Indented, "indented\nmore"),
        (&BoldBlock, "bold** start"),
        (&StarRuns, "double"),
        (&Quoted, "a \"quoted\" \\ text"),
    ]);
}

#[test]
fn unicode_white_space_is_trimmed_and_inner_text_is_kept() {
    ///  no-break spaces around
    #[derive(Display)]
    struct NoBreakSpaces;

    /** and at the end  */
    #[derive(Display)]
    struct TrailingNoBreakSpaces;

    /**　ideographic spaces around {0}　　*/
    #[derive(Display)]
    struct IdeographicSpaces(u8);

    #[doc = "\u{a0}x\u{3000}"]
    #[derive(Display)]
    struct Escaped;

    #[doc = "\u{2003}\u{85}\u{2028}\u{b}\u{c}\u{1680}em\u{a0}inside\u{202f}\u{205f}\u{2029}"]
    #[derive(Display)]
    struct ManySpaces;

    #[doc = "\u{200b}zero width is not white space\u{feff}"]
    #[derive(Display)]
    struct NotWhiteSpace;

    #[doc = "\u{3000}* starred\u{a0}\r\n\u{a0}*\u{2003}second\r\n"]
    #[derive(Display)]
    struct StarsBetweenSpaces;

    check(&[
        (&NoBreakSpaces, "no-break spaces around"),
        (&TrailingNoBreakSpaces, "and at the end"),
        (&IdeographicSpaces(1), "ideographic spaces around 1"),
        (&Escaped, "x"),
        (&ManySpaces, "em\u{a0}inside"),
        (&NotWhiteSpace, "\u{200b}zero width is not white space\u{feff}"),
        (&StarsBetweenSpaces, "starred\nsecond"),
    ]);
}

#[test]
fn doc_attributes_written_out_are_messages_too() {
    #[doc = "written out {0}"]
    #[derive(Display)]
    struct WrittenOut(u8);

    #[doc = r"raw {0} \n"]
    #[derive(Display)]
    struct Raw(u8);

    #[doc = "  line one\r\n  * line two  "]
    #[derive(Display)]
    struct CarriageReturns;

    #[cfg_attr(test, doc = "configured in {0}")]
    #[derive(Display)]
    struct ConfiguredIn(u8);

    /// the only line left
    #[cfg_attr(not(test), doc = "configured out")]
    #[derive(Display)]
    struct ConfiguredOut;

    // rustc rejects text-direction controls written raw in a literal.
    #[doc = "left\u{202e}right {0}\u{2066}"]
    #[derive(Display)]
    struct DirectionControls(u8);

    check(&[
        (&WrittenOut(1), "written out 1"),
        (&Raw(2), "raw 2 \\n"),
        (&CarriageReturns, "line one\nline two"),
        (&ConfiguredIn(3), "configured in 3"),
        (&ConfiguredOut, "the only line left"),
        (&DirectionControls(4), "left\u{202e}right 4\u{2066}"),
    ]);
}

#[test]
fn the_override_attribute_wins_and_is_used_as_written() {
    /// ignored, and so is the second line
    /// of this comment
    #[derive(Display)]
    #[glossmark("foo {0}")]
    struct BesideDocLines(u8);

    #[derive(Display)]
    #[glossmark("  kept  as  written  ")]
    struct NotTrimmed;

    #[derive(Display)]
    #[glossmark("line one\n * line two")]
    struct NotCleaned;

    #[derive(Display)]
    #[glossmark(r"raw {0}\d")]
    struct RawOverride(u8);

    #[derive(Display)]
    #[glossmark(r#"raw "quoted" {name}"#)]
    struct RawHashes {
        name: &'static str,
    }

    #[derive(Display)]
    #[glossmark("")]
    struct EmptyOverride;

    #[derive(Display)]
    #[glossmark("first")]
    #[glossmark(42)]
    struct SecondMalformedIgnored;

    #[derive(Display)]
    #[glossmark("first")]
    #[glossmark]
    #[glossmark("third")]
    struct OnlyTheFirstCounts;

    /// after the doc comment
    #[derive(Display)]
    #[doc(hidden)]
    #[glossmark("override")]
    struct OverrideAfterDocs;

    check(&[
        (&BesideDocLines(1), "foo 1"),
        (&NotTrimmed, "  kept  as  written  "),
        (&NotCleaned, "line one\n * line two"),
        (&RawOverride(2), "raw 2\\d"),
        (&RawHashes { name: "n" }, "raw \"quoted\" n"),
        (&EmptyOverride, ""),
        (&SecondMalformedIgnored, "first"),
        (&OnlyTheFirstCounts, "first"),
        (&OverrideAfterDocs, "override"),
    ]);
}

#[test]
fn the_marker_for_extra_doc_attributes_keeps_the_first_only() {
    /// first line {0}
    /// second line {1}
    ///
    /// a paragraph that is documentation only
    #[derive(Display)]
    #[ignore_extra_doc_attributes]
    struct Lines(u8, #[allow(dead_code)] u8);

    /// the comment
    #[derive(Display)]
    #[ignore_extra_doc_attributes]
    #[doc(hidden)]
    #[doc(alias = "other")]
    struct CommentThenListForms;

    /** block first */
    /// line second
    #[derive(Display)]
    #[ignore_extra_doc_attributes]
    struct BlockFirst;

    #[doc = "attribute first"]
    /// comment second
    #[derive(Display)]
    #[ignore_extra_doc_attributes(with, anything = "inside")]
    struct MarkerWithArguments;

    /// before the marker
    /// and more
    #[derive(Display)]
    #[glossmark("override still wins")]
    #[ignore_extra_doc_attributes]
    struct OverrideAndMarker;

    check(&[
        (&Lines(1, 2), "first line 1"),
        (&CommentThenListForms, "the comment"),
        (&BlockFirst, "block first"),
        (&MarkerWithArguments, "attribute first"),
        (&OverrideAndMarker, "override still wins"),
    ]);
}
