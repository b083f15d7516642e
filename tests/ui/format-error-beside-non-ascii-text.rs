//@ max-rustc: 1.63
//@ error: invalid format string: expected `'}'`, found `'.'`
//@ also-error: invalid format string: expected `'}'`, found `'x'`
//@ also-error: invalid format string: expected `'}'`, found `'y'`
//@ also-error: invalid format string: expected `'}'`, found `'x'`
//@ also-error: invalid format string: expected `'}'`, found `'{'`
//@ at: 15:1
//@ to: 15:36
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

// rustc 1.63 reports each over the whole doc comment, and no longer crashes.
/// failed to open café {file.name}
#[derive(Display)]
pub struct OpenError {
    file: std::fs::File,
}

/// café {0 x}
#[derive(Display)]
pub struct Space(u8);

/// é {0:x y}
#[derive(Display)]
pub struct AfterTrait(u8);

/// ü {0:?x}
#[derive(Display)]
pub struct AfterDebug(u8);

/// é {0:{{}
#[derive(Display)]
pub struct Brace(u8);
