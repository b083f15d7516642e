//@ error: proc-macro derive panicked
//@ help: message: Missing doc comment on enum with #[prefix_enum_doc_attributes]. Please remove the attribute or add a doc comment to the enum itself.
//@ at: 8:10
//@ to: 8:17
//@ crate-type: lib
use glossmark::Display;

#[derive(Display)]
#[prefix_enum_doc_attributes]
pub enum Unprefixed {
    /// documented
    Documented,
}
