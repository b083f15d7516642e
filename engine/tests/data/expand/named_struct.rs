/// Failed with code {code} at {path:?}
pub struct Failure {
    code: i32,
    pub(crate) path: String,
}
