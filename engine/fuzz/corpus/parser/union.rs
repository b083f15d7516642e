/// Bits of a float
#[repr(C)]
union Bits {
    float: f32,
    int: u32,
}
