//@ error: Unions are not supported
//@ at: 7:1
//@ to: 13:2
//@ crate-type: lib
use glossmark::Display;

#[repr(C)]
#[derive(Display)]
/// Some bits
pub union Bits {
    int: u32,
    float: f32,
}
