//@ error: invalid reference to positional argument 5 (there are 2 arguments)
//@ also-error: argument never used
//@ at: 12:1
//@ to: 12:18
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

// The fields are passed by position, as a hand-written `write!` passes them;
// the text before the placeholder is not ASCII.
/// café [{0:5$}]
#[derive(Display)]
pub struct Width(u8, usize);
