//@ error: expected value, found module `crate`
//@ at: 10:1
//@ to: 10:18
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

// A keyword that cannot be a raw identifier stays the keyword.
/// value {crate}
#[derive(Display)]
pub struct Crate {
    a: u8,
}
