use std::fmt::Debug;

/// {value} ({note:?})
#[derive(Display)]
pub struct Tagged<'a, T, N: Debug = (), const LEN: usize = 3>
where
    T: 'a,
{
    value: &'a T,
    note: [N; LEN],
}

#[derive(Display)]
#[ignore_extra_doc_attributes]
pub enum Either<L, R>
where
    R: Debug,
{
    /// left {0}
    /// (only the first line counts)
    Left(L),
    /// right {0:?}
    Right(R),
}
