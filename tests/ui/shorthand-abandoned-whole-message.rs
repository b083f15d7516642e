//@ error: 1 positional argument in format string, but no arguments were given
//@ at: 9:1
//@ to: 9:15
//@ crate-type: lib
use glossmark::Display;

// The anonymous `{}` makes the shorthand leave the whole message as written,
// `{a}` included, so `write!` sees one positional placeholder and no argument.
/// {a} and {}
#[derive(Display)]
pub struct Mixed {
    a: u8,
}
//@ min-rustc: 1.95
