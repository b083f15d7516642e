//@ error: proc-macro derive panicked
//@ help: message: #[glossmark("foo")] must contain string arguments: unexpected token after string literal
//@ at: 8:10
//@ to: 8:17
//@ crate-type: lib
use glossmark::Display;

#[derive(Display)]
#[glossmark("a", "b")]
pub struct TwoStrings;
