/// type {r#type} in {r#match}
pub(in crate::a) struct r#Raw {
    pub(super) r#type: String,
    r#match: u8,
}
