/// A message
/// that goes on
#[derive(Display)]
struct TwoLines;

#[derive(glossmark::Display)]
#[glossmark(42)]
struct NotAString;
