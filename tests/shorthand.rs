//! Field shorthand in messages: `{name}`, `{0}`, formatting options,
//! escaped braces, and messages the shorthand leaves as written.

use glossmark::Display;

mod common;
use common::check;

#[test]
fn names_and_positions_with_formatting_options() {
    /// Error {name}
    #[derive(Display)]
    struct ByName {
        name: &'static str,
    }

    /// {name:?}
    #[derive(Display)]
    struct Debugged {
        name: &'static str,
    }

    /// {0:>8} at {1}
    #[derive(Display)]
    struct Padded(&'static str, u32);

    /// {ratio:08.3}|{mask:#x}|{mask:#010b}|{word:<6}|{word:^7}|{ratio:+e}
    #[derive(Display)]
    struct FormatOptions {
        ratio: f64,
        mask: u8,
        word: &'static str,
    }

    /// {0:?} {0} {1:?}
    #[derive(Display)]
    struct Repeated(char, Option<u8>);

    /// owned {x} of {x:?}
    #[derive(Display)]
    struct Owned {
        x: String,
    }

    check(&[
        (&ByName { name: "disk" }, "Error disk"),
        (&Debugged { name: "a\"b" }, "\"a\\\"b\""),
        (&Padded("left", 3), "    left at 3"),
        (
            &FormatOptions {
                ratio: 2.5,
                mask: 10,
                word: "ab",
            },
            "0002.500|0xa|0b00001010|ab    |  ab   |+2.5e0",
        ),
        (&Repeated('q', Some(1)), "'q' q Some(1)"),
        (&Owned { x: "s".to_string() }, "owned s of \"s\""),
    ]);
}

#[test]
fn every_occurrence_of_a_name_is_its_own_argument() {
    /// {a} {a}
    #[derive(Display)]
    struct Twice {
        a: u8,
    }

    /// {b}{a}{b}{a:?}
    #[derive(Display)]
    struct Interleaved {
        a: &'static str,
        b: u8,
    }

    /// {1}{0}{1}
    #[derive(Display)]
    struct Backwards(u8, u8);

    check(&[
        (&Twice { a: 5 }, "5 5"),
        (&Interleaved { a: "x", b: 1 }, "1x1\"x\""),
        (&Backwards(1, 2), "212"),
    ]);
}

#[test]
fn widths_and_precisions_from_positions_read_those_fields() {
    /// [{1}] [{0:>1$}] [{0:01$}] [{2:.1$}] [{2:>0$.1$}]
    #[derive(Display)]
    struct Tuple(usize, usize, f64);

    #[derive(Display)]
    enum Variants {
        /// [{1:x<0$}]
        Fill(usize, char),
        #[glossmark("[{0:-^2$}|{1:2$}]")]
        Twice(&'static str, u8, usize),
    }

    /// [{a:{<4}] [{a:}>4}] [{a:}^4?}]
    #[derive(Display)]
    struct BraceFill {
        a: u8,
    }

    check(&[
        (&Tuple(3, 6, 1.23456), "[6] [     3] [000003] [1.234560] [1.234560]"),
        (&Variants::Fill(4, 'q'), "[qxxx]"),
        (&Variants::Twice("ab", 7, 6), "[--ab--|     7]"),
        (&BraceFill { a: 1 }, "[1{{{] [}}}1] [}1}}]"),
    ]);
}

// rustc reads a count's digits as a number, so `001$` is the zero flag and
// the width in field 1, and `.01$` the precision in field 1.
#[test]
fn counts_with_leading_zeros_name_fields_by_their_value() {
    /// [{0:001$}] [{2:.01$}]
    #[derive(Display)]
    struct Padded(i32, usize, f64);

    #[derive(Display)]
    enum Variants {
        /// [{1:0002$.000$}] [{2:>00$}]
        Both(usize, f64, usize),
    }

    let padded = Padded(7, 5, 1.23456);
    assert_eq!(padded.to_string(), "[00007] [1.23456]");
    assert_eq!(padded.to_string(), format!("[{0:001$}] [{2:.01$}]", 7, 5, 1.23456));
    assert_eq!(
        Variants::Both(3, 1.5, 8).to_string(),
        format!("[{1:0002$.000$}] [{2:>00$}]", 3, 1.5, 8)
    );
}

#[test]
fn positions_reach_every_field_of_a_long_tuple() {
    /// {11}{10}{9}{8}{7}{6}{5}{4}{3}{2}{1}{0}
    #[derive(Display)]
    struct Twelve(u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8);

    assert_eq!(
        Twelve(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11).to_string(),
        "11109876543210"
    );
}

#[test]
fn names_with_digits_and_underscores() {
    /// {_private} {x1} {snake_case_name} {__}
    #[derive(Display)]
    struct Names {
        _private: u8,
        x1: u8,
        snake_case_name: u8,
        __: u8,
    }

    assert_eq!(
        Names {
            _private: 1,
            x1: 2,
            snake_case_name: 3,
            __: 4
        }
        .to_string(),
        "1 2 3 4"
    );
}

#[test]
fn escaped_and_stray_braces_print_as_braces() {
    /// {{a}} is {a}
    #[derive(Display)]
    struct Escaped {
        a: u8,
    }

    /// {{{0}}}
    #[derive(Display)]
    struct Wrapped(u8);

    /// }} and {{ alone
    #[derive(Display)]
    struct Alone;

    /// {{0}} {{}} {{:?}}
    #[derive(Display)]
    struct NothingToExpand(#[allow(dead_code)] u8);

    check(&[
        (&Escaped { a: 1 }, "{a} is 1"),
        (&Wrapped(2), "{2}"),
        (&Alone, "} and { alone"),
        (&NothingToExpand(3), "{0} {} {:?}"),
    ]);
}

#[test]
fn text_that_needs_escaping_in_a_new_literal_survives() {
    /// say "hi" to {0}
    #[derive(Display)]
    struct Quotes(&'static str);

    /// back\slash \n {0}
    #[derive(Display)]
    struct Backslash(u8);

    #[derive(Display)]
    #[glossmark("tab\there {0}\u{e9}\\")]
    struct Escapes(u8);

    /// café {0} 日本 🦀
    #[derive(Display)]
    struct Unicode(u8);

    check(&[
        (&Quotes("you"), "say \"hi\" to you"),
        (&Backslash(1), "back\\slash \\n 1"),
        (&Escapes(2), "tab\there 2\u{e9}\\"),
        (&Unicode(3), "café 3 日本 🦀"),
    ]);
}

// A message the shorthand cannot read as a whole goes to `write!` as
// written: a raw override stays raw. (Doc comments that the pass leaves
// alone and that rely on inline captures are a fixture of their own, since
// older compilers refuse captures in a doc comment's text.)
#[test]
fn messages_the_shorthand_leaves_alone_are_written_as_they_stand() {
    #[derive(Display)]
    #[glossmark(r"raw {é} \n")]
    struct RawKeptRaw {
        é: u8,
    }

    check(&[(&RawKeptRaw { é: 3 }, "raw 3 \\n")]);
}

#[test]
fn a_message_without_braces_is_printed_verbatim() {
    #[derive(Display)]
    #[glossmark(r#"raw "quoted" \d+ text"#)]
    struct RawPlain;

    /// 100% done: a ; b , c
    #[derive(Display)]
    struct Punctuation;

    check(&[
        (&RawPlain, "raw \"quoted\" \\d+ text"),
        (&Punctuation, "100% done: a ; b , c"),
    ]);
}

// `self` and `Self` cannot be raw identifiers, and through a trait other than
// the Display being derived they print the value without recursing.
#[test]
fn self_through_another_formatting_trait_prints_the_value() {
    /// point {self:?}
    #[derive(Debug, Display)]
    struct Point {
        x: u8,
        y: u8,
    }

    /// {self:#?}
    #[derive(Debug, Display)]
    struct Pretty(u8);

    /// unit {Self:?}
    #[derive(Debug, Display)]
    struct Marker;

    #[derive(Debug, Display)]
    enum Wrapped {
        /// {0} in {self:?}
        Inner(u8),
        #[glossmark("{self:?}!")]
        Empty,
    }

    check(&[
        (&Point { x: 1, y: 2 }, "point Point { x: 1, y: 2 }"),
        (&Pretty(3), "Pretty(\n    3,\n)"),
        (&Marker, "unit Marker"),
        (&Wrapped::Inner(4), "4 in Inner(4)"),
        (&Wrapped::Empty, "Empty!"),
    ]);
}
