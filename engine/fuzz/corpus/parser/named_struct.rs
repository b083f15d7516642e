/// Failed to open {path:?}: error {code}
#[allow(dead_code)]
pub struct OpenError {
    path: String,
    pub(crate) code: i32,
}
