//@ error: proc-macro derive panicked
//@ help: message: not implemented
//@ at: 8:10
//@ to: 8:17
//@ crate-type: lib
use glossmark::Display;

#[derive(Display)]
#[ignore_extra_doc_attributes]
#[doc(alias = "first")]
/// the comment comes second
pub struct ListFormFirst;
