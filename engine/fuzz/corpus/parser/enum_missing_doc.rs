enum Partly {
    /// documented
    Documented,
    Undocumented { reason: String },
}
