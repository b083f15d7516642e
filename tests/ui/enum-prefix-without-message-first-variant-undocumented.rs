//@ error: proc-macro derive panicked
//@ help: message: Missing doc comment on enum with #[prefix_enum_doc_attributes]. Please remove the attribute or add a doc comment to the enum itself.
//@ at: 10:10
//@ to: 10:17
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

#[derive(Display)]
#[prefix_enum_doc_attributes]
pub enum Unprefixed {
    Undocumented,
    /// documented
    Documented,
}
