//@ error: missing doc comment
//@ at: 13:5
//@ to: 14:20
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

#[derive(Display)]
pub enum Partly {
    /// a
    A,
    #[allow(unused)]
    B { value: u8 },
    C(u8),
}
