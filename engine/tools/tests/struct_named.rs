//! Structs of every shape, with other derives and attributes beside.

use core::fmt;

/// Failed to open {path:?}: error {code}
#[derive(Debug, glossmark::Display)]
#[allow(dead_code)]
pub struct OpenError {
    path: String,
    pub(crate) code: i32,
}

/// A pair of {0} and {1:>4}
#[derive(Display)]
struct Pair(u8, &'static str);

#[derive(Clone, Copy)]
#[derive(Display)]
#[glossmark("nothing {{here}}")]
struct Unit;

fn helper(f: &mut fmt::Formatter) -> fmt::Result {
    write!(f, "not derived")
}
