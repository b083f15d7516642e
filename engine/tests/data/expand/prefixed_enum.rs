/// Parse error
#[prefix_enum_doc_attributes]
pub enum ParseError {
    /// bad digit {0}
    BadDigit(char),
    /// too long by {excess}
    TooLong { excess: usize },
    /// empty
    Empty = 7,
}
