#[ignore_extra_doc_attributes]
enum Either<L, R: core::fmt::Debug>
where
    L: 'static,
{
    /// left {0}
    /// this second line is dropped
    Left(L),
    #[glossmark("right {0:?}")]
    Right(R),
}
