//@ error: invalid format string: expected `}`, found `€`
//@ at: 10:1
//@ to: 10:18
//@ crate-type: lib
//@ edition: 2015 2021
//@ min-rustc: 1.95
extern crate glossmark;
use glossmark::Display;

/// price in {a€}
#[derive(Display)]
pub struct Price {
    a: u8,
}
