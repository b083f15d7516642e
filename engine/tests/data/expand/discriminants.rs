#[repr(u8)]
pub enum Code<T: Copy> {
    /// first {0}
    A(T) = <Pair<u8, u16> as Tr>::C,
    /// second
    B = 1 << 2,
    /// third {x} of {y}
    C { x: T, y: u8 } = f::<u8, u16>(1, 2),
}
