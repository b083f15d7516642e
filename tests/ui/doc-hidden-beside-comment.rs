//@ error: proc-macro derive panicked
//@ help: message: Multi-line comments are disabled by default by glossmark. Please consider using block doc comments (/** */) or adding the #[ignore_extra_doc_attributes] attribute to your type next to the derive.
//@ at: 11:10
//@ to: 11:17
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

/// the comment
#[derive(Display)]
#[doc(hidden)]
pub struct HiddenBesideComment;
