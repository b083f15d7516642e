//! A module of derived types.
use core::fmt;

/// Failed to open {path:?}: error {code}
#[derive(Debug, glossmark::Display)]
pub struct OpenError {
    path: String,
    code: i32,
}

mod kinds {
    /// Parse error
    #[derive(Display)]
    #[prefix_enum_doc_attributes]
    pub enum ParseError {
        /// bad digit {0}
        BadDigit(char),
        /// too long by {excess}
        TooLong { excess: usize },
        /// empty
        Empty,
    }
}

fn helper(f: &mut fmt::Formatter) -> fmt::Result {
    write!(f, "{}", 1)
}
