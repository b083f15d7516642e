//@ error: proc-macro derive panicked
//@ help: message: #[glossmark("foo")] must contain string arguments: expected string literal
//@ at: 10:10
//@ to: 10:17
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

#[derive(Display)]
#[glossmark(42)]
#[glossmark("a later override does not help")]
pub struct Integer;
