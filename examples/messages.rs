//! Derives `Display` on a few realistic types and prints their messages.
//!
//! Run it with `cargo run --example messages`.

use glossmark::Display;

/// failed to open {path}: error code {code}
#[derive(Debug, Display)]
struct OpenError {
    path: String,
    code: i32,
}

impl std::error::Error for OpenError {}

/// unexpected {found:?} at line {line}, column {column}
#[derive(Debug, Display)]
struct ParseError {
    found: char,
    line: u32,
    column: u32,
}

/// lockfile {0} is held by another process
///
/// A path field prints through the path's `display()`.
#[derive(Debug, Display)]
#[ignore_extra_doc_attributes]
struct Locked(std::path::PathBuf);

/// {0} is not a valid port
#[derive(Debug, Display)]
struct InvalidPort(u32);

/// request timed out after {0} ms
///
/// Only the first line above is the message; the rest stays documentation.
#[derive(Debug, Display)]
#[ignore_extra_doc_attributes]
struct Timeout(u64);

/// Returned when the peer hangs up in the middle of a reply.
///
/// The override below is the message, so this comment can say anything.
#[derive(Debug, Display)]
#[glossmark("connection closed after {received} of {expected} bytes")]
struct ConnectionClosed {
    received: usize,
    expected: usize,
}

/// Everything that can go wrong while loading a configuration file.
///
/// Without `#[prefix_enum_doc_attributes]` the enum's own comment is not
/// read, so it may be as long as it likes; each variant prints its own.
#[derive(Debug, Display)]
enum ConfigError {
    /// the configuration file is empty
    Empty,
    /// unknown key {0:?} in section [{1}]
    UnknownKey(String, String),
    /// key `{key}` expects {expected}, found {found:?}
    WrongType {
        key: String,
        expected: &'static str,
        found: String,
    },
}

/// invalid number
#[derive(Debug, Display)]
#[prefix_enum_doc_attributes]
enum NumberError {
    /// bad digit {0:?} at offset {1}
    BadDigit(char, usize),
    /// {digits} digits do not fit in {bits} bits
    Overflow { digits: usize, bits: u32 },
}

/// expected {expected}, got {actual}
#[derive(Debug, Display)]
struct Mismatch<T> {
    expected: T,
    actual: T,
}

fn main() {
    let open = OpenError {
        path: "/etc/app.toml".to_string(),
        code: 13,
    };
    let error: &dyn std::error::Error = &open;
    println!("{}", error);
    let parse = ParseError {
        found: '}',
        line: 3,
        column: 14,
    };
    println!("{}", parse);
    println!("{}", Locked("/run/app.lock".into()));
    println!("{}", InvalidPort(70000));
    println!("{}", Timeout(2500));
    let closed = ConnectionClosed {
        received: 512,
        expected: 2048,
    };
    println!("{}", closed);
    println!("{}", ConfigError::Empty);
    let unknown = ConfigError::UnknownKey("colour".to_string(), "ui".to_string());
    println!("{}", unknown);
    let wrong = ConfigError::WrongType {
        key: "port".to_string(),
        expected: "an integer",
        found: "eighty".to_string(),
    };
    println!("{}", wrong);
    println!("{}", NumberError::BadDigit('x', 2));
    let overflow = NumberError::Overflow { digits: 25, bits: 64 };
    println!("{}", overflow);
    let names = Mismatch {
        expected: "utf-8",
        actual: "latin-1",
    };
    println!("{}", names);
}
