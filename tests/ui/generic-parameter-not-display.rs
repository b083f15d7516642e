//@ error: `Opaque` doesn't implement `std::fmt::Display`
//@ at: 15:19
//@ to: 15:31
//@ note: required for `Wrap<Opaque>` to implement `std::fmt::Display`
//@ crate-type: lib
use glossmark::Display;

/// wrapped {0}
#[derive(Display)]
pub struct Wrap<T>(T);

pub struct Opaque;

pub fn show() -> String {
    format!("{}", Wrap(Opaque))
}
//@ min-rustc: 1.95
