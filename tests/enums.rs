//! Enums print the message of the variant they hold, optionally behind the
//! enum's own message.

use core::fmt::Debug;
use glossmark::Display;

mod common;
use common::check;

/// Never called: compiling a call proves the bound holds.
fn requires_display<T: core::fmt::Display>() {}

#[test]
fn every_variant_shape_prints_its_own_message() {
    #[derive(Display)]
    enum Shape {
        /// a unit
        Unit,
        /// tuple {0} and {1}
        Tuple(i32, &'static str),
        /// named {x},{y:?}
        Named { x: i32, y: char },
        /// empty braces
        Braces {},
        /// empty parentheses
        Parens(),
        #[glossmark("override {0}")]
        Overridden(u8),
        /** block {0} */
        Block(u8),
    }

    check(&[
        (&Shape::Unit, "a unit"),
        (&Shape::Tuple(-1, "t"), "tuple -1 and t"),
        (&Shape::Named { x: 2, y: 'y' }, "named 2,'y'"),
        (&Shape::Braces {}, "empty braces"),
        (&Shape::Parens(), "empty parentheses"),
        (&Shape::Overridden(3), "override 3"),
        (&Shape::Block(4), "block 4"),
    ]);
}

#[test]
fn an_eleven_field_variant_binds_every_position() {
    #[derive(Display)]
    enum Wide {
        /// {0}{1}{2}{3}{4}{5}{6}{7}{8}{9}|{10}
        Eleven(u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8),
        /// {10:?} first, then {0}
        Reversed(u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, &'static str),
    }

    check(&[
        (&Wide::Eleven(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10), "0123456789|10"),
        (
            &Wide::Reversed(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, "ten"),
            "\"ten\" first, then 0",
        ),
    ]);
}

#[test]
fn discriminants_leave_no_trace() {
    #[derive(Display, Clone, Copy)]
    #[repr(u8)]
    enum Code {
        /// one
        One = 1,
        /// five
        Five = 5,
        /// six, implicitly
        Six,
    }

    const BASE: isize = 40;

    #[derive(Display)]
    enum Computed {
        /// computed
        Computed = BASE + 2,
        /// shifted
        Shifted = 1 << 8,
    }

    check(&[
        (&Code::One, "one"),
        (&Code::Five, "five"),
        (&Code::Six, "six, implicitly"),
        (&Computed::Computed, "computed"),
        (&Computed::Shifted, "shifted"),
    ]);
    assert_eq!([Code::One as u8, Code::Five as u8, Code::Six as u8], [1, 5, 6]);
    assert_eq!([Computed::Computed as isize, Computed::Shifted as isize], [42, 256]);
}

#[test]
fn the_prefix_marker_puts_the_enums_message_first() {
    /// Parse error
    #[derive(Display)]
    #[prefix_enum_doc_attributes]
    enum ParseError {
        /// bad digit
        BadDigit,
        /// unexpected {found:?}
        Unexpected { found: char },
        #[glossmark("too long by {0}")]
        TooLong(usize),
    }

    #[derive(Display)]
    #[prefix_enum_doc_attributes]
    #[glossmark("io")]
    enum OverridePrefix {
        /// closed
        Closed,
    }

    /// first line only
    /// the enum's second line
    #[derive(Display)]
    #[prefix_enum_doc_attributes]
    #[ignore_extra_doc_attributes]
    enum MarkedPrefix {
        /// variant
        /// variant's second line
        Variant,
    }

    /**
     * block prefix
     */
    #[derive(Display)]
    #[prefix_enum_doc_attributes]
    enum BlockPrefix {
        /// after
        After,
    }

    check(&[
        (&ParseError::BadDigit, "Parse error: bad digit"),
        (&ParseError::Unexpected { found: 'x' }, "Parse error: unexpected 'x'"),
        (&ParseError::TooLong(3), "Parse error: too long by 3"),
        (&OverridePrefix::Closed, "io: closed"),
        (&MarkedPrefix::Variant, "first line only: variant"),
        (&BlockPrefix::After, "block prefix: after"),
    ]);
}

#[test]
fn shorthand_in_the_prefix_names_each_variants_own_fields() {
    /// error {0}
    #[derive(Display)]
    #[prefix_enum_doc_attributes]
    enum Positional {
        /// number
        Number(i32),
        /// text {0:?}
        Text(&'static str),
    }

    /// at {line}
    #[derive(Display)]
    #[prefix_enum_doc_attributes]
    enum Named {
        /// missing {what}
        Missing { line: u32, what: &'static str },
        /// {line} again
        Again { line: u32 },
    }

    check(&[
        (&Positional::Number(3), "error 3: number"),
        (&Positional::Text("t"), "error t: text \"t\""),
        (
            &Named::Missing {
                line: 4,
                what: "semicolon",
            },
            "at 4: missing semicolon",
        ),
        (&Named::Again { line: 5 }, "at 5: 5 again"),
    ]);
}

#[test]
fn the_enums_marker_governs_its_variants() {
    #[derive(Display)]
    #[ignore_extra_doc_attributes]
    enum Documented {
        /// first
        /// second
        Lines,
        /// {0}
        ///
        /// More documentation.
        Tuple(u8),
        /// a comment
        #[doc(hidden)]
        Hidden,
    }

    check(&[
        (&Documented::Lines, "first"),
        (&Documented::Tuple(1), "1"),
        (&Documented::Hidden, "a comment"),
    ]);
}

#[test]
fn a_variants_marker_governs_that_variant() {
    /// Parse error
    #[derive(Display)]
    #[prefix_enum_doc_attributes]
    enum Parse {
        /// bad digit
        Digit,
        /// number too large: {0}
        ///
        /// The limit is `u32::MAX`; see the module's documentation.
        #[ignore_extra_doc_attributes]
        Overflow(u64),
        #[ignore_extra_doc_attributes]
        /// empty input
        Empty,
    }

    check(&[
        (&Parse::Digit, "Parse error: bad digit"),
        (
            &Parse::Overflow(5_000_000_000),
            "Parse error: number too large: 5000000000",
        ),
        (&Parse::Empty, "Parse error: empty input"),
    ]);
}

#[test]
fn without_the_prefix_marker_the_enums_own_attributes_are_never_read() {
    /// Several lines of documentation
    /// for the enum itself,
    /// which the derive does not read.
    #[derive(Display)]
    enum SeveralLines {
        /// only the variant
        Only,
    }

    #[derive(Display)]
    #[glossmark(42)]
    #[doc = concat!("not ", "read")]
    enum MalformedOverride {
        /// variant text
        Variant,
    }

    check(&[
        (&SeveralLines::Only, "only the variant"),
        (&MalformedOverride::Variant, "variant text"),
    ]);
}

#[test]
fn empty_enums_implement_display() {
    #[derive(Display)]
    #[allow(dead_code)]
    enum Never {}

    #[derive(Display)]
    #[prefix_enum_doc_attributes]
    #[allow(dead_code)]
    enum NeverWithPrefix {}

    /// the enum's message
    /// on two lines
    #[derive(Display)]
    #[prefix_enum_doc_attributes]
    #[allow(dead_code)]
    enum NeverDocumented {}

    requires_display::<Never>();
    requires_display::<NeverWithPrefix>();
    requires_display::<NeverDocumented>();
}

#[test]
fn generic_enums_get_the_where_clause() {
    #[derive(Display)]
    enum Either<L, R> {
        /// left {0}
        Left(L),
        /// right {0}
        Right(R),
    }

    #[derive(Display)]
    enum Lookup<'a, K: Debug, V: ?Sized, const N: usize = 2>
    where
        V: Debug,
    {
        /// {key:?} -> {value:?} of {N}
        Found { key: K, value: &'a V },
        /// nothing
        Nothing,
    }

    /// wrapped
    #[derive(Display)]
    #[prefix_enum_doc_attributes]
    enum Wrapped<T>
    where
        T: 'static,
    {
        /// {0}
        Value(T),
    }

    let found: Lookup<char, [u8]> = Lookup::Found {
        key: 'k',
        value: &[1, 2][..],
    };
    let nothing: Lookup<Vec<u8>, str, 5> = Lookup::Nothing;
    check(&[
        (&Either::<u8, &str>::Left(1), "left 1"),
        (&Either::<u8, &str>::Right("r"), "right r"),
        (&found, "'k' -> [1, 2] of 2"),
        (&nothing, "nothing"),
        (&Wrapped::Value(2.5), "wrapped: 2.5"),
    ]);
}

#[test]
fn a_field_named_formatter_in_a_variant() {
    /// enum
    #[derive(Display)]
    #[prefix_enum_doc_attributes]
    enum WithFormatter {
        /// formatter {formatter}
        Named { formatter: &'static str },
        /// positional {0}
        Tuple(u8),
    }

    check(&[
        (&WithFormatter::Named { formatter: "f" }, "enum: formatter f"),
        (&WithFormatter::Tuple(1), "enum: positional 1"),
    ]);
}

#[test]
fn enums_with_visibility_derives_and_variant_attributes() {
    mod inner {
        use glossmark::Display;

        #[derive(Debug, PartialEq, Display)]
        pub enum Public {
            /// first {0}
            #[allow(dead_code)]
            First(#[allow(dead_code)] u8),
            /// second
            #[cfg(test)]
            Second,
            #[cfg(not(test))]
            ConfiguredOutWithoutMessage,
        }
    }

    assert_eq!(inner::Public::Second, inner::Public::Second);
    check(&[
        (&inner::Public::First(1), "first 1"),
        (&inner::Public::Second, "second"),
    ]);
}
