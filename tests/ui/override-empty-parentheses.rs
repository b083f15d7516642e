//@ error: proc-macro derive panicked
//@ help: message: #[glossmark("foo")] must contain string arguments: expected string literal
//@ at: 8:10
//@ to: 8:17
//@ crate-type: lib
use glossmark::Display;

#[derive(Display)]
#[glossmark()]
pub struct Empty;
