//@ error: proc-macro derive panicked
//@ help: message: Multi-line comments are disabled by default by glossmark. Please consider using block doc comments (/** */) or adding the #[ignore_extra_doc_attributes] attribute to your type next to the derive.
//@ at: 10:10
//@ to: 10:17
//@ crate-type: lib
use glossmark::Display;

/// the enum's first line
/// and its second
#[derive(Display)]
#[prefix_enum_doc_attributes]
pub enum Prefixed {
    /// variant
    Variant,
}
