//@ error: too many leading `super` keywords
//@ at: 11:1
//@ to: 11:18
//@ crate-type: lib
//@ edition: 2015 2021
//@ min-rustc: 1.95
extern crate glossmark;
use glossmark::Display;

// A keyword that cannot be a raw identifier stays the keyword.
/// value {super}
#[derive(Display)]
pub struct Super {
    a: u8,
}
