//@ error: cannot find value `_007` in this scope
//@ at: 9:1
//@ to: 9:10
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

/// {007}
#[derive(Display)]
pub struct Seven(u8, u8, u8, u8, u8, u8, u8, u8);
