//@ min-rustc: 1.95
//@ error: out of range hex escape
//@ at: 10:10
//@ to: 10:14
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

#[doc = "\xFF"]
#[derive(Display)]
pub struct Escape(u8);

pub fn show(escape: &Escape) -> String {
    escape.to_string()
}
