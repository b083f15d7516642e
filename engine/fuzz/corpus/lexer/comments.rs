//! inner doc
/*! inner block */
/// outer
/** outer block */
//// not a doc
/*** not a doc */
/**/
/* nested /* comment */ still */ fn f<'a>(x: &'a str) -> &'a str { 'outer: loop { break 'outer x; } }
