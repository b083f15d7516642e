//@ error: cannot find value `missing` in this scope
//@ at: 9:1
//@ to: 9:28
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

/// {present} and {missing}
#[derive(Display)]
pub struct Unknown {
    present: u8,
}
