//@ error: Missing doc comments
//@ at: 7:1
//@ to: 12:2
//@ crate-type: lib
use glossmark::Display;

/// the enum's own comment does not count
#[derive(Display)]
pub enum Undocumented {
    First,
    Second(u8),
}
