//@ error: `{Self}` in a unit struct's message formats the value with the Display being derived, which calls itself forever; write the text itself, or use a formatting trait such as `{Self:?}`
//@ at: 9:1
//@ to: 9:18
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

/// marker {Self}
#[derive(Display)]
pub struct Marker;
