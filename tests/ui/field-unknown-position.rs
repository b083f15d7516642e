//@ error: cannot find value `_2` in this scope
//@ at: 13:17
//@ to: 13:26
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

#[derive(Display)]
pub enum Positions {
    /// {0} {1}
    Two(u8, u8),
    #[glossmark("{0} {2}")]
    One(u8, u8),
}
