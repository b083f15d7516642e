//@ error: missing doc comment
//@ at: 11:5
//@ to: 12:20
//@ crate-type: lib
use glossmark::Display;

#[derive(Display)]
pub enum Partly {
    /// a
    A,
    #[allow(unused)]
    B { value: u8 },
    C(u8),
}
