/// pair of {0} and {1:>8?}
pub struct Pair(pub u8, &'static str);
