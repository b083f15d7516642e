//@ error: proc-macro derive panicked
//@ help: message: Multi-line comments are disabled by default by glossmark. Please consider using block doc comments (/** */) or adding the #[ignore_extra_doc_attributes] attribute to your type next to the derive.
//@ at: 12:10
//@ to: 12:17
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

/// first line
/// second line
#[derive(Display)]
pub struct TwoLines;
