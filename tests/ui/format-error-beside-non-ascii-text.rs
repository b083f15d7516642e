//@ max-rustc: 1.63
//@ error: invalid format string: expected `'}'`, found `'.'`
//@ at: 11:1
//@ to: 11:36
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

// rustc 1.63 reports this over the whole doc comment, and no longer crashes.
/// failed to open café {file.name}
#[derive(Display)]
pub struct OpenError {
    file: std::fs::File,
}
