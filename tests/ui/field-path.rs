//@ error: invalid format string: field access isn't supported
//@ at: 13:1
//@ to: 13:18
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

pub struct Point {
    pub y: u8,
}

/// at café {x.y}
#[derive(Display)]
pub struct Path {
    x: Point,
}
//@ min-rustc: 1.95
