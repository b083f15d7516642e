#[derive(Display)]
union Bits { a: u32, b: f32 }

/// one
/// two
#[derive(Display)]
struct TwoLines;

#[derive(Display)]
enum Partly {
    /// documented
    Documented,
    Undocumented(u8),
}
