//@ error: proc-macro derive panicked
//@ help: message: Multi-line comments are disabled by default by glossmark. Please consider using block doc comments (/** */) or adding the #[ignore_extra_doc_attributes] attribute to your type next to the derive.
//@ at: 8:10
//@ to: 8:17
//@ crate-type: lib
use glossmark::Display;

#[derive(Display)]
pub enum Variants {
    /// fine
    Fine,
    /// first line
    /// second line
    #[ignore_extra_doc_attributes]
    Marked,
}
