//! Types of every shape that derive `Display`, compiled with the strictest
//! lints a user is likely to turn on. The generated code must not add a
//! single warning to a crate like this one; the tests check that every
//! implementation prints what its message says.

#![deny(
    warnings,
    missing_docs,
    unused_qualifications,
    unused_results,
    single_use_lifetimes
)]
#![warn(clippy::pedantic)]

use core::fmt::Debug;
use glossmark::Display;

/// connection to {host}:{port} refused
#[derive(Debug, Display)]
pub struct Refused {
    /// The host that was dialled.
    pub host: String,
    /// The port that was dialled.
    pub port: u16,
}

/// {0} is not a valid port
#[derive(Debug, Display)]
pub struct InvalidPort(pub u32);

/// end of input
#[derive(Debug, Display)]
pub struct EndOfInput;

/// nothing to report
#[derive(Debug, Display)]
pub struct NoNamedFields {}

/// nothing in parentheses
#[derive(Debug, Display)]
pub struct NoTupleFields();

/// expected {expected}, found {found}
#[derive(Debug, Display)]
pub struct Mismatch<T> {
    expected: T,
    found: T,
}

/// {label}: {items:?} (of {len})
#[derive(Debug, Display)]
pub struct Window<'a, T: Debug, const N: usize> {
    items: &'a [T; N],
    label: &'a str,
    len: usize,
}

/// ({first:?}, {second})
#[derive(Debug, Display)]
pub struct Pair<A, B>
where
    A: Clone + Debug,
{
    first: A,
    second: B,
}

/// borrowed {0:?}
#[derive(Debug, Display)]
pub struct Borrowed<'a>(&'a str);

/// record {id} of {len} bytes
#[derive(Debug, Display, Clone, Copy)]
#[repr(C, packed)]
pub struct PackedHeader {
    tag: u8,
    id: u32,
    len: u64,
}

/// {0:?} of {1}
#[derive(Debug, Display)]
pub struct Bounded<T: ?Sized + Debug, U>(Box<T>, U);

/// Returned when a peer hangs up in the middle of a reply.
///
/// The override below is the message, so this text is free to explain.
#[derive(Debug, Display)]
#[glossmark("closed after {received} of {expected} bytes")]
pub struct Closed {
    received: usize,
    expected: usize,
}

/// A path that could not be read.
#[derive(Debug, Display)]
#[glossmark(r#"cannot read "{0}""#)]
pub struct Unreadable(String);

/// timed out after {0} ms
///
/// Only the first line is the message; this one is documentation.
#[derive(Debug, Display)]
#[ignore_extra_doc_attributes]
pub struct Timeout(u64);

/**
 * disk full
 * free {free} bytes and retry
 */
#[derive(Debug, Display)]
pub struct DiskFull {
    free: u64,
}

/// [{0:>6}] [{1:<5}] [{2:^7}] [{3:.3}] [{4:#x}] [{5:+}] [{6:08.2}] [{7:e}] [{8:#b}]
#[derive(Debug, Display)]
pub struct FormatOptions(u32, &'static str, char, f64, u32, i32, f64, f64, u8);

/// {{literal braces}} around {value} and {value:?}
#[derive(Debug, Display)]
pub struct Braces {
    value: &'static str,
}

/// A field with a raw identifier for a name, bound but not printed.
#[derive(Debug, Display)]
#[glossmark("{width} wide")]
pub struct RawField {
    width: u8,
    r#type: u8,
}

/// Every shape of variant, each with its own message.
#[derive(Debug, Display)]
pub enum Event {
    /// started
    Started,
    /// moved to {0}, {1}
    Moved(i32, i32),
    /// renamed {from:?} to {to:?}
    Renamed {
        /// The old name.
        from: String,
        /// The new name.
        to: String,
    },
    /// no fields in braces
    EmptyBraces {},
    /// no fields in parentheses
    EmptyParens(),
    /// eleven values, the last {10}
    Many(u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, u8),
}

/// Levels with explicit discriminants.
#[derive(Debug, Display, Clone, Copy)]
#[repr(u8)]
pub enum Level {
    /// low
    Low = 1,
    /// high
    High = 200,
}

/// parse error
#[derive(Debug, Display)]
#[prefix_enum_doc_attributes]
pub enum ParseError {
    /// bad digit {0:?}
    BadDigit(char),
    /// number too large for {bits} bits
    Overflow {
        /// The width of the target type.
        bits: u32,
    },
}

/// Messages taken from overrides, documentation taken from doc comments.
#[derive(Debug, Display)]
#[ignore_extra_doc_attributes]
pub enum Overridden {
    /// The request was refused.
    ///
    /// A longer explanation that the message leaves out.
    #[glossmark("refused with {0}")]
    Refused(u16),
    /// retry in {seconds} s
    ///
    /// Another line of documentation.
    Retry {
        /// Seconds to wait.
        seconds: u32,
    },
}

/// A generic enum: both parameters must be `Display`.
#[derive(Debug, Display)]
pub enum Either<L, R> {
    /// left {0}
    Left(L),
    /// right {0}
    Right(R),
}

/// lookup failed
#[derive(Debug, Display)]
#[prefix_enum_doc_attributes]
pub enum Lookup<'a, K: Debug> {
    /// missing {0:?}
    Missing(&'a K),
    /// ambiguous
    Ambiguous,
}

/// A route of this crate's own, named like std's path, which prints through
/// its own `Display`.
#[derive(Debug)]
pub struct Path(pub &'static str);

impl core::fmt::Display for Path {
    fn fmt(&self, formatter: &mut core::fmt::Formatter) -> core::fmt::Result {
        write!(formatter, "route {}", self.0)
    }
}

/// lockfile at {0} exists, held by {1}
#[derive(Debug, Display)]
pub struct Locked(pub std::path::PathBuf, pub Path);

/// file error
#[derive(Debug, Display)]
#[prefix_enum_doc_attributes]
pub enum FileError<'a> {
    /// cannot read {path}
    Unreadable {
        /// The file that could not be read.
        path: &'a std::path::Path,
    },
    /// {0} moved to {1:>4}
    Moved(Box<std::path::Path>, std::sync::Arc<std::path::PathBuf>),
}

/// byte at {0:p} of {1}
#[derive(Debug, Display, Clone, Copy)]
#[repr(C, packed)]
pub struct PackedPointer<'a>(&'a u8, &'a std::path::Path);

/// stored at {0:p}
#[derive(Debug, Display)]
pub struct Stored(pub Box<u32>);

/// An enum that has no values, so its `fmt` can never run.
#[derive(Debug, Display)]
pub enum Never {}

/// An enum without values, under the prefix marker.
#[derive(Debug, Display)]
#[prefix_enum_doc_attributes]
pub enum NeverPrefixed {}

#[cfg(test)]
mod tests {
    use super::{
        Borrowed, Bounded, Braces, Closed, DiskFull, Either, EndOfInput, Event, FileError,
        InvalidPort, Level, Locked, Lookup, Mismatch, NoNamedFields, NoTupleFields, Overridden,
        PackedHeader, PackedPointer, Pair, ParseError, Path, RawField, Refused, FormatOptions,
        Stored, Timeout, Unreadable, Window,
    };

    #[test]
    fn structs_print_their_messages() {
        let cases = [
            (
                Refused {
                    host: "db".into(),
                    port: 5432,
                }
                .to_string(),
                "connection to db:5432 refused",
            ),
            (InvalidPort(70_000).to_string(), "70000 is not a valid port"),
            (EndOfInput.to_string(), "end of input"),
            (NoNamedFields {}.to_string(), "nothing to report"),
            (NoTupleFields().to_string(), "nothing in parentheses"),
            (
                Mismatch {
                    expected: 4,
                    found: 5,
                }
                .to_string(),
                "expected 4, found 5",
            ),
            (
                Window {
                    items: &[1, 2],
                    label: "pair",
                    len: 2,
                }
                .to_string(),
                "pair: [1, 2] (of 2)",
            ),
            (
                Pair {
                    first: 'x',
                    second: 2.5,
                }
                .to_string(),
                "('x', 2.5)",
            ),
            (Borrowed("a\"b").to_string(), "borrowed \"a\\\"b\""),
            (
                PackedHeader {
                    tag: 1,
                    id: 7,
                    len: 512,
                }
                .to_string(),
                "record 7 of 512 bytes",
            ),
            (Bounded::<str, u8>("x".into(), 3).to_string(), "\"x\" of 3"),
            (
                Closed {
                    received: 512,
                    expected: 2048,
                }
                .to_string(),
                "closed after 512 of 2048 bytes",
            ),
            (
                Unreadable("/etc".into()).to_string(),
                "cannot read \"/etc\"",
            ),
            (Timeout(2500).to_string(), "timed out after 2500 ms"),
            (
                DiskFull { free: 10 }.to_string(),
                "disk full\nfree 10 bytes and retry",
            ),
            (
                RawField {
                    width: 3,
                    r#type: 9,
                }
                .to_string(),
                "3 wide",
            ),
        ];
        for (got, want) in &cases {
            assert_eq!(got, want);
        }
    }

    #[test]
    fn format_options_and_braces_reach_the_formatter() {
        let options = FormatOptions(42, "ab", 'c', 1.0 / 3.0, 255, 7, 1.23456, 1500.0, 5);
        assert_eq!(
            options.to_string(),
            "[    42] [ab   ] [   c   ] [0.333] [0xff] [+7] [00001.23] [1.5e3] [0b101]"
        );
        let braces = Braces { value: "v" };
        assert_eq!(braces.to_string(), "{literal braces} around v and \"v\"");
    }

    #[test]
    fn enums_print_the_message_of_each_variant() {
        let cases = [
            (Event::Started.to_string(), "started"),
            (Event::Moved(-1, 2).to_string(), "moved to -1, 2"),
            (
                Event::Renamed {
                    from: "a".into(),
                    to: "b".into(),
                }
                .to_string(),
                "renamed \"a\" to \"b\"",
            ),
            (Event::EmptyBraces {}.to_string(), "no fields in braces"),
            (Event::EmptyParens().to_string(), "no fields in parentheses"),
            (
                Event::Many(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10).to_string(),
                "eleven values, the last 10",
            ),
            (Level::Low.to_string(), "low"),
            (Level::High.to_string(), "high"),
            (
                ParseError::BadDigit('z').to_string(),
                "parse error: bad digit 'z'",
            ),
            (
                ParseError::Overflow { bits: 64 }.to_string(),
                "parse error: number too large for 64 bits",
            ),
            (Overridden::Refused(403).to_string(), "refused with 403"),
            (
                Overridden::Retry { seconds: 30 }.to_string(),
                "retry in 30 s",
            ),
            (Either::<u8, &str>::Left(1).to_string(), "left 1"),
            (Either::<u8, &str>::Right("r").to_string(), "right r"),
            (Lookup::Missing(&7).to_string(), "lookup failed: missing 7"),
            (
                Lookup::<u8>::Ambiguous.to_string(),
                "lookup failed: ambiguous",
            ),
        ];
        for (got, want) in &cases {
            assert_eq!(got, want);
        }
    }

    #[test]
    fn paths_print_as_paths_and_pointers_as_what_fields_hold() {
        let file = std::path::Path::new("/etc/hosts");
        let byte = 3_u8;
        let stored = Stored(Box::new(1));
        let cases = [
            (
                Locked("/run/lock".into(), Path("/a")).to_string(),
                "lockfile at /run/lock exists, held by route /a".to_string(),
            ),
            (
                FileError::Unreadable { path: file }.to_string(),
                "file error: cannot read /etc/hosts".to_string(),
            ),
            (
                FileError::Moved(file.into(), std::sync::Arc::new("/b".into())).to_string(),
                "file error: /etc/hosts moved to   /b".to_string(),
            ),
            (
                PackedPointer(&byte, file).to_string(),
                format!("byte at {:p} of /etc/hosts", &byte),
            ),
            (stored.to_string(), format!("stored at {:p}", stored.0)),
        ];
        for (got, want) in &cases {
            assert_eq!(got, want);
        }
    }
}
