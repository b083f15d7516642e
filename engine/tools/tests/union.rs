/// Bits of a float
#[derive(Clone, Copy, Display)]
#[repr(C)]
union Bits {
    float: f32,
    int: u32,
}

/// still expanded
#[derive(Display)]
struct AfterTheUnion;
