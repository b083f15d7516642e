#[glossmark(42)]
struct NotAString;
