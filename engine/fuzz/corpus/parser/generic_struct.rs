/// {value} of {other:?}
pub struct Wrapper<'a, 'b: 'a, T: 'a + ?Sized, U = u8, const N: usize = 4>
where
    U: 'static + Clone,
    for<'c> &'c T: core::fmt::Debug,
{
    value: &'a T,
    other: [U; N],
    marker: core::marker::PhantomData<&'b ()>,
}
