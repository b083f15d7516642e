//@ error: invalid format string: expected `}`, found `.`
//@ at: 11:1
//@ to: 11:13
//@ crate-type: lib
use glossmark::Display;

pub struct Point {
    pub y: u8,
}

/// at {x.y}
#[derive(Display)]
pub struct Path {
    x: Point,
}
//@ min-rustc: 1.95
