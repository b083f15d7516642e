//@ error: proc-macro derive panicked
//@ help: message: not implemented
//@ at: 10:10
//@ to: 10:17
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

#[derive(Display)]
#[ignore_extra_doc_attributes]
#[doc(alias = "first")]
/// the comment comes second
pub struct ListFormFirst;
