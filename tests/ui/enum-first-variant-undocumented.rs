//@ error: missing doc comment
//@ at: 11:5
//@ to: 11:14
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

#[derive(Display)]
pub enum FirstMissing {
    A(u8, u8),
    /// b
    B,
}
