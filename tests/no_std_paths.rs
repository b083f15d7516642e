//! Paths in a `#![no_std]` crate: the generated code reaches neither std
//! nor its prelude, so std's paths (with std linked in by hand) print as
//! paths and a type of the crate's own named `Path` keeps its Display.
#![no_std]

extern crate std;

use core::fmt;
use glossmark::Display;
use std::string::ToString;

/// A route, named like std's path.
pub struct Path(&'static str);

impl fmt::Display for Path {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        write!(f, "route {}", self.0)
    }
}

/// {0} and {1}
#[derive(Display)]
struct Both<'a>(Path, &'a std::path::Path);

/// {0:p}
#[derive(Display)]
struct Pointer<'a>(&'a u8);

#[test]
fn both_kinds_of_path_and_pointers_print_without_std() {
    let byte = 1u8;
    assert_eq!(
        Both(Path("/r"), std::path::Path::new("/s")).to_string(),
        "route /r and /s"
    );
    assert_eq!(Pointer(&byte).to_string(), std::format!("{:p}", &byte));
}
