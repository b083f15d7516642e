//@ error: `{self}` in a message formats the value with the Display being derived, which calls itself forever; name a field, or use a formatting trait such as `{self:?}`
//@ at: 9:1
//@ to: 9:17
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

/// value {self}
#[derive(Display)]
pub struct Recursive {
    value: u8,
}
