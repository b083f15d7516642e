//@ error: proc-macro derive panicked
//@ help: message: Multi-line comments are disabled by default by glossmark. Please consider using block doc comments (/** */) or adding the #[ignore_extra_doc_attributes] attribute to your type next to the derive.
//@ at: 9:10
//@ to: 9:17
//@ crate-type: lib
use glossmark::Display;

/// the comment
#[derive(Display)]
#[doc(hidden)]
pub struct HiddenBesideComment;
