//@ error: missing doc comment
//@ at: 9:5
//@ to: 9:14
//@ crate-type: lib
use glossmark::Display;

#[derive(Display)]
pub enum FirstMissing {
    A(u8, u8),
    /// b
    B,
}
