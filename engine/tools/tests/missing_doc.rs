#[derive(Display)]
enum Partly {
    /// documented
    Documented,
    Undocumented { reason: String },
}

#[derive(Display)]
struct Silent {
    field: u8,
}
