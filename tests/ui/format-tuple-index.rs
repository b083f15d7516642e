//@ min-rustc: 1.95
//@ error: invalid format string: tuple index access isn't supported
//@ at: 10:1
//@ to: 10:12
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

/// [{a.0}]
#[derive(Display)]
pub struct Pair {
    a: (u8,),
}
