/// {value} ({note:?}) {r#type}
#[derive(Clone, Display)]
pub struct Tagged<'a, T: ?Sized, N = (), const LEN: usize = 3>
where
    T: 'a,
    for<'b> &'b N: core::fmt::Debug,
{
    value: &'a T,
    note: [N; LEN],
    r#type: <Vec<u8> as IntoIterator>::Item,
}
