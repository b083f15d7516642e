//@ error: in expressions, `_` can only be used on the left-hand side of an assignment
//@ at: 11:1
//@ to: 11:14
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

// `_` reads as a name but cannot be a raw identifier: it stays `_`, which is
// no value, and rustc says so.
/// value {_}
#[derive(Display)]
pub struct Underscore {
    a: u8,
}
