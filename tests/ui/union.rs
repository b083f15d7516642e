//@ error: Unions are not supported
//@ at: 8:1
//@ to: 11:2
//@ crate-type: lib
use glossmark::Display;

#[derive(Display)]
union Bits {
    int: u32,
    float: f32,
}
