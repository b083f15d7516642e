#[ignore_extra_doc_attributes]
pub enum Either<L, R: core::fmt::Debug>
where
    L: Clone,
{
    /// left {0}
    /// more text that does not count
    Left(L),
    /// right {0:?}
    Right(R),
    /// neither
    Neither {},
}
