struct Plain;
// comment with a stray byte: Ã(
/// fine
#[derive(Display)]
struct Later;
