/// {value} of {other:?}
#[derive(Debug)]
pub struct Wrapper<'a, T: 'a + ?Sized, U = u8, const N: usize = 4>
where
    U: 'static,
{
    value: &'a T,
    other: [U; N],
}
