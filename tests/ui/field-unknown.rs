//@ error: cannot find value `missing` in this scope
//@ at: 7:1
//@ to: 7:28
//@ crate-type: lib
use glossmark::Display;

/// {present} and {missing}
#[derive(Display)]
pub struct Unknown {
    present: u8,
}
