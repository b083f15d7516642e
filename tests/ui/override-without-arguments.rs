//@ error: proc-macro derive panicked
//@ help: message: #[glossmark("foo")] must contain string arguments: expected attribute arguments in parentheses: #[glossmark(...)]
//@ at: 11:10
//@ to: 11:17
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

/// the doc comment is not read once an override is present
#[derive(Display)]
#[glossmark]
pub struct Bare;
