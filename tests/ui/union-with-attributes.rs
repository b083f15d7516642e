//@ error: Unions are not supported
//@ at: 9:1
//@ to: 15:2
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

#[repr(C)]
#[derive(Display)]
/// Some bits
pub union Bits {
    int: u32,
    float: f32,
}
