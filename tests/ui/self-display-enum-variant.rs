//@ error: `{self}` in a message formats the value with the Display being derived, which calls itself forever; name a field, or use a formatting trait such as `{self:?}`
//@ at: 14:5
//@ to: 14:38
//@ crate-type: lib
//@ edition: 2015 2021
extern crate glossmark;
use glossmark::Display;

// Debug of `self` earlier in the message does not recurse; the `{self}` after it does.
#[derive(Debug, Display)]
pub enum Step {
    /// fine
    Fine,
    /// {0} of {self:?} inside {self}
    Nested(u8),
}
