//@ error: `Opaque` doesn't implement `std::fmt::Display`
//@ at: 17:19
//@ to: 17:31
//@ note: required for `Wrap<Opaque>` to implement `std::fmt::Display`
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

/// wrapped {0}
#[derive(Display)]
pub struct Wrap<T>(T);

pub struct Opaque;

pub fn show() -> String {
    format!("{}", Wrap(Opaque))
}
//@ min-rustc: 1.95
