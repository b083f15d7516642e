//@ error: invalid format string: invalid argument name `_`
//@ at: 11:1
//@ to: 11:14
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

// `_` names no argument: the message is left as written, and rustc says so
// as for a hand-written `write!`.
/// value {_}
#[derive(Display)]
pub struct Underscore {
    a: u8,
}
