//@ min-rustc: 1.95
//@ error: invalid format string: integer `65536` does not fit into the type `u16` whose range is `0..=65535`
//@ at: 10:1
//@ to: 10:17
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

/// [{0:65536$}]
#[derive(Display)]
pub struct Width(u8, usize);
