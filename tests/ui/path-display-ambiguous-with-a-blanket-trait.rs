//@ error: multiple applicable items in scope
//@ at: 29:1
//@ to: 29:11
//@ note: DisplayItself
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;
use std::fmt;

// A trait that adds `display()` to every type is in scope in the generated
// `fmt` beside the derive's own, and for a type named `Path` that implements
// Display both apply.
pub trait Show {
    fn display(&self) -> String {
        String::new()
    }
}
impl<T> Show for T {}

pub struct Path;

impl fmt::Display for Path {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str("mine")
    }
}

/// at {0}
#[derive(Display)]
pub struct At(Path);
