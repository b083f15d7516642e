//@ error: cannot find value `_2` in this scope
//@ at: 11:17
//@ to: 11:26
//@ crate-type: lib
use glossmark::Display;

#[derive(Display)]
pub enum Positions {
    /// {0} {1}
    Two(u8, u8),
    #[glossmark("{0} {2}")]
    One(u8, u8),
}
