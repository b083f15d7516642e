//! What the end-to-end tests share.

/// Checks that each value prints its text. A failure points at the line of
/// the caller's table.
#[track_caller]
pub fn check(cases: &[(&dyn core::fmt::Display, &str)]) {
    for (value, expected) in cases {
        assert_eq!(value.to_string(), *expected);
    }
}
