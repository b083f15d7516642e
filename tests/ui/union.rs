//@ error: Unions are not supported
//@ at: 10:1
//@ to: 13:2
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

#[derive(Display)]
union Bits {
    int: u32,
    float: f32,
}
