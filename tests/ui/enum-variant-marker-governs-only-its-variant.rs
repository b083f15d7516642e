//@ error: proc-macro derive panicked
//@ help: message: Multi-line comments are disabled by default by glossmark. Please consider using block doc comments (/** */) or adding the #[ignore_extra_doc_attributes] attribute to your type next to the derive.
//@ at: 10:10
//@ to: 10:17
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

#[derive(Display)]
pub enum Variants {
    /// first line
    /// second line
    #[ignore_extra_doc_attributes]
    Marked,
    /// first line
    /// second line
    Unmarked,
}
