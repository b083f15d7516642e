//@ run-pass
//@ min-rustc: 1.66
// Discriminants on variants with fields, written against the `<` of a
// qualified path, in the enum and through a macro that forwards them token
// by token.
use glossmark::Display;

pub struct Pair<A, B>(A, B);

pub trait Discriminant {
    const VALUE: isize;
}

impl Discriminant for Pair<u8, u16> {
    const VALUE: isize = 7;
}

#[derive(Display)]
#[repr(isize)]
enum Fields {
    /// tuple {0}
    Tuple(u8) = -<Pair<u8, u16> as Discriminant>::VALUE,
    /// named {x}
    Named { x: u16 } = 1<<<Pair<u8, u16> as Discriminant>::VALUE,
    /// unit
    Unit = 2*<Pair<u8, u16> as Discriminant>::VALUE,
}

macro_rules! forwarded {
    ($($e:tt)+) => {
        #[derive(Display)]
        #[repr(isize)]
        enum Forwarded {
            /// first {0}
            First(u8) = $($e)+,
            /// second {0}
            Second(u16),
        }
    };
}

forwarded!(100|<Pair<u8, u16> as Discriminant>::VALUE);

fn main() {
    assert_eq!(Fields::Tuple(1).to_string(), "tuple 1");
    assert_eq!(Fields::Named { x: 2 }.to_string(), "named 2");
    assert_eq!(Fields::Unit.to_string(), "unit");
    assert_eq!(Forwarded::First(3).to_string(), "first 3");
    assert_eq!(Forwarded::Second(4).to_string(), "second 4");
}
