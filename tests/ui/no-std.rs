//@ run-pass
//@ crate-type: lib
#![no_std]
#![deny(warnings)]

use glossmark::Display;

/// {kind} at byte {offset:#x}
#[derive(Display)]
pub struct Error {
    kind: Kind,
    offset: usize,
}

/// decode error
#[derive(Display, Clone, Copy)]
#[prefix_enum_doc_attributes]
pub enum Kind {
    /// truncated input
    Truncated,
    /// bad byte {0:#04x}
    BadByte(u8),
    /// {expected} expected
    Expected { expected: &'static str },
}

/// {0}
#[derive(Display)]
pub struct Wrapper<T>(pub T);

/// A route of the crate's own, named like std's path: it prints through its
/// own Display.
pub struct Path(pub &'static str);

impl core::fmt::Display for Path {
    fn fmt(&self, f: &mut core::fmt::Formatter) -> core::fmt::Result {
        f.write_str(self.0)
    }
}

/// {0} at {1:p}
#[derive(Display)]
pub struct Route<'a>(pub Path, pub &'a u8);

#[derive(Display)]
pub enum Never {}

/// Writes `value` into `buffer` through `core::fmt` alone and returns the text.
pub fn render<'a, T: core::fmt::Display>(value: &T, buffer: &'a mut [u8]) -> &'a str {
    struct Cursor<'b> {
        buffer: &'b mut [u8],
        length: usize,
    }
    impl core::fmt::Write for Cursor<'_> {
        fn write_str(&mut self, text: &str) -> core::fmt::Result {
            let end = self.length + text.len();
            self.buffer.get_mut(self.length..end).ok_or(core::fmt::Error)?.copy_from_slice(text.as_bytes());
            self.length = end;
            Ok(())
        }
    }
    let mut cursor = Cursor { buffer, length: 0 };
    core::fmt::write(&mut cursor, format_args!("{}", value)).expect("buffer large enough");
    let length = cursor.length;
    core::str::from_utf8(&cursor.buffer[..length]).expect("utf-8")
}

pub fn example(buffer: &mut [u8]) -> &str {
    let error = Error { kind: Kind::BadByte(0xff), offset: 16 };
    let _ = Kind::Truncated;
    let _ = Kind::Expected { expected: "digit" };
    render(&Wrapper(error), buffer)
}
