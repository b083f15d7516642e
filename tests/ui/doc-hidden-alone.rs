//@ error: proc-macro derive panicked
//@ help: message: not implemented
//@ at: 8:10
//@ to: 8:17
//@ crate-type: lib
use glossmark::Display;

#[derive(Display)]
#[doc(hidden)]
pub struct Hidden;
