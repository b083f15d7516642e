#[derive(Debug, Clone)]
struct NotDisplayed;

/// Display is implemented by hand here.
impl std::fmt::Display for NotDisplayed {
    fn fmt(&self, f: &mut std::fmt::Formatter<'_>) -> std::fmt::Result {
        f.write_str("by hand")
    }
}
