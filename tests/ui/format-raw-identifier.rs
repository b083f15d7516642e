//@ min-rustc: 1.95
//@ error: invalid format string: raw identifiers are not supported
//@ at: 10:1
//@ to: 10:12
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

/// [{r#x}]
#[derive(Display)]
pub struct Raw {
    r#x: u8,
}
