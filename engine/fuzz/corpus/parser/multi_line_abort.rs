/// A message
/// that goes on
struct TwoLines;
