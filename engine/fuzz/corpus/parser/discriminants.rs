#[repr(i16)]
enum Level {
    /// low
    Low = -1,
    /// high {}
    High = 1 << 3,
}
