/// {r#type} via {dyn} ({async:?}), weight {weight}
#[deprecated]
pub struct Flags<'a, F: Fn(&'a str) -> usize, T = u8>
where
    T: 'a,
{
    r#type: &'a str,
    dyn: u8,
    async: T,
    callback: F,
    weight: [u8; ((1 + 2))] = [0; 3],
}
