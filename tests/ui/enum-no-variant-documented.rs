//@ error: Missing doc comments
//@ at: 9:1
//@ to: 14:2
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

/// the enum's own comment does not count
#[derive(Display)]
pub enum Undocumented {
    First,
    Second(u8),
}
