//@ error: 1 positional argument in format string, but no arguments were given
//@ at: 11:1
//@ to: 11:15
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

// The anonymous `{}` makes the shorthand leave the whole message as written,
// `{a}` included, so `write!` sees one positional placeholder and no argument.
/// {a} and {}
#[derive(Display)]
pub struct Mixed {
    a: u8,
}
//@ min-rustc: 1.95
