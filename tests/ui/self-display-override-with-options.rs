//@ error: `{self}` in a message formats the value with the Display being derived, which calls itself forever; name a field, or use a formatting trait such as `{self:?}`
//@ at: 10:13
//@ to: 10:35
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

#[derive(Display)]
#[glossmark("{value} is {self:>8}")]
pub struct Padded {
    value: u8,
}
