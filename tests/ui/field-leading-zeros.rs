//@ error: cannot find value `_007` in this scope
//@ at: 7:1
//@ to: 7:10
//@ crate-type: lib
use glossmark::Display;

/// {007}
#[derive(Display)]
pub struct Seven(u8, u8, u8, u8, u8, u8, u8, u8);
