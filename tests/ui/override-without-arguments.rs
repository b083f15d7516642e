//@ error: proc-macro derive panicked
//@ help: message: #[glossmark("foo")] must contain string arguments: expected attribute arguments in parentheses: #[glossmark(...)]
//@ at: 9:10
//@ to: 9:17
//@ crate-type: lib
use glossmark::Display;

/// the doc comment is not read once an override is present
#[derive(Display)]
#[glossmark]
pub struct Bare;
