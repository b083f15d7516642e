//@ error: proc-macro derive panicked
//@ help: message: #[glossmark("foo")] must contain string arguments: expected attribute arguments in parentheses: #[glossmark(...)]
//@ at: 10:10
//@ to: 10:17
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

#[derive(Display)]
#[glossmark = "x"]
pub struct NameValue;
