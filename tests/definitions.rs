//! Definitions whose types and expressions the derive only needs to skip:
//! it must find where each ends, however they are written or nested.
#![recursion_limit = "512"]
// The definitions are written the way that makes skipping them hard, not the
// way clippy would have them: deep nesting, redundant parentheses, closures
// and comparisons where a type's end is easy to misread.
#![allow(
    clippy::absurd_extreme_comparisons,
    clippy::double_parens,
    clippy::redundant_closure,
    clippy::type_complexity
)]

use glossmark::Display;

pub struct Pair<A, B>(A, B);

pub trait Discriminant {
    const VALUE: isize;
}

impl Discriminant for Pair<u8, u16> {
    const VALUE: isize = 7;
}

#[test]
fn discriminants_with_commas_and_angle_brackets_inside() {
    /// qualified
    #[derive(Display)]
    #[repr(isize)]
    enum Discriminants {
        /// qualified path
        Qualified = <Pair<u8, u16> as Discriminant>::VALUE,
        /// shifted
        Shifted = 1 << 3,
        /// compared
        Compared = if 1 < 2 { 20 } else { 30 },
        /// turbofish
        Turbofish = core::mem::size_of::<(u8, u16)>() as isize,
    }
    assert_eq!(Discriminants::Qualified as isize, 7);
    assert_eq!(Discriminants::Qualified.to_string(), "qualified path");
    assert_eq!(Discriminants::Shifted.to_string(), "shifted");
    assert_eq!(Discriminants::Compared.to_string(), "compared");
    assert_eq!(Discriminants::Turbofish.to_string(), "turbofish");
}

// After `if`, `match` or `else if` an operand starts, so a `<` there opens a
// qualified path whose commas are inside it, and a `<<` opens two; after a
// value it compares.
#[test]
fn discriminants_with_qualified_paths_after_keywords() {
    const LIMIT: isize = 5;

    #[derive(Display)]
    #[repr(isize)]
    enum AfterKeywords {
        /// compared
        Compared = if true < (LIMIT > 2) { 8 } else { 9 },
        /// after if
        AfterIf = if <Pair<u8, u16> as Discriminant>::VALUE > 0 {
            1
        } else {
            2
        },
        /// after match
        AfterMatch = match <Pair<u8, u16> as Discriminant>::VALUE {
            7 => 3,
            _ => 4,
        },
        /// after else if
        AfterElseIf = if LIMIT < 0 {
            5
        } else if <Pair<u8, u16> as Discriminant>::VALUE >= LIMIT {
            6
        } else {
            7
        },
        /// doubly qualified
        DoublyQualified = <<Pair<u8, u16> as Choose<u8>>::Out as Discriminant>::VALUE + 3,
        /// doubly qualified after if
        DoublyAfterIf = if <<Pair<u8, u16> as Choose<u8>>::Out as Discriminant>::VALUE > 0 {
            11
        } else {
            12
        },
    }
    assert_eq!(
        [
            AfterKeywords::Compared as isize,
            AfterKeywords::AfterIf as isize,
            AfterKeywords::AfterMatch as isize,
            AfterKeywords::AfterElseIf as isize,
            AfterKeywords::DoublyQualified as isize,
            AfterKeywords::DoublyAfterIf as isize,
        ],
        [9, 1, 3, 6, 10, 11]
    );
    assert_eq!(AfterKeywords::DoublyQualified.to_string(), "doubly qualified");
    assert_eq!(AfterKeywords::Compared.to_string(), "compared");
    assert_eq!(AfterKeywords::AfterIf.to_string(), "after if");
    assert_eq!(AfterKeywords::AfterMatch.to_string(), "after match");
    assert_eq!(AfterKeywords::AfterElseIf.to_string(), "after else if");
}

impl Pair<u8, u16> {
    pub const INHERENT: isize = 2;
}

// rustc hands an operator's marks over joined to the `<` after them (`-<`
// is a joint `-` and a `<`); an operand starts there all the same, so the
// `<` opens a qualified path whose commas are inside it.
#[test]
fn discriminants_with_operators_written_against_a_qualified_path() {
    const LIMIT: isize = 5;

    // Formatted by hand: the marks must stay joined.
    #[rustfmt::skip]
    #[derive(Display)]
    #[repr(isize)]
    enum Joined {
        /// negated
        Negated = -<Pair<u8, u16> as Discriminant>::VALUE,
        /// arithmetic
        Arithmetic = 100+<Pair<u8, u16> as Discriminant>::VALUE*<Pair<u8, u16> as Discriminant>::VALUE
            -140/<Pair<u8, u16> as Discriminant>::VALUE%<Pair<u8, u16> as Discriminant>::VALUE,
        /// bits
        Bits = !<Pair<u8, u16> as Discriminant>::VALUE&<Pair<u8, u16> as Discriminant>::VALUE
            |1^<Pair<u8, u16> as Discriminant>::VALUE,
        /// compared
        Compared = if 7==<Pair<u8, u16> as Discriminant>::VALUE
            && 8!=<Pair<u8, u16> as Discriminant>::VALUE
            && 7>=<Pair<u8, u16> as Discriminant>::VALUE
            &&<Pair<u8, u16> as Discriminant>::VALUE > 0
        {
            50
        } else {
            0
        },
        /// shifted
        Shifted = 1<<<Pair<u8, u16> as Discriminant>::VALUE,
        /// inherent
        Inherent = -<Pair<u8, u16>>::INHERENT,
        /// compared plainly
        Plain = if 1<LIMIT && LIMIT as u8>2 { 51 } else { 0 },
    }
    assert_eq!(
        [
            Joined::Negated as isize,
            Joined::Arithmetic as isize,
            Joined::Bits as isize,
            Joined::Compared as isize,
            Joined::Shifted as isize,
            Joined::Inherent as isize,
            Joined::Plain as isize,
        ],
        [-7, 143, 6, 50, 128, -2, 51]
    );
    assert_eq!(Joined::Negated.to_string(), "negated");
    assert_eq!(Joined::Shifted.to_string(), "shifted");
    assert_eq!(Joined::Inherent.to_string(), "inherent");
    assert_eq!(Joined::Plain.to_string(), "compared plainly");

    // Token by token through a macro, which may hand the marks over with
    // other spacing.
    macro_rules! discriminant {
        ($($e:tt)+) => {
            /// passed
            #[derive(Display)]
            #[repr(isize)]
            enum Passed {
                /// first
                First = $($e)+,
                /// second
                Second,
            }
        };
    }
    discriminant!(-<Pair<u8, u16> as Discriminant>::VALUE);
    assert_eq!([Passed::First as isize, Passed::Second as isize], [-7, -6]);
    assert_eq!(Passed::First.to_string(), "first");
}

pub trait Choose<U> {
    type Out;
}

impl<T, U> Choose<U> for T {
    type Out = T;
}

// `T` again, named by a path with two generic arguments.
pub type Id<T, U> = <T as Choose<U>>::Out;

// The type after `as` is a type, so its generic arguments and their commas
// belong to it; after the type, `<`, `<<` and `>` are operators.
#[test]
fn discriminants_that_cast_to_types_with_generic_arguments() {
    const LIMIT: isize = 5;

    #[derive(Display)]
    #[repr(isize)]
    enum Casts {
        /// alias
        Alias = 1 as Id<isize, u8>,
        /// nested
        Nested = 2 as self::Id<Id<isize, u8>, <u16 as Choose<u32>>::Out>,
        /// compared
        Compared = if LIMIT as Id<isize, u8> < 9 && LIMIT as i8 > 2 {
            3
        } else {
            4
        },
        /// shifted
        Shifted = 1 as Id<isize, u8> << 3,
    }
    assert_eq!(
        [
            Casts::Alias as isize,
            Casts::Nested as isize,
            Casts::Compared as isize,
            Casts::Shifted as isize,
        ],
        [1, 2, 3, 8]
    );
    assert_eq!(Casts::Alias.to_string(), "alias");
    assert_eq!(Casts::Nested.to_string(), "nested");
    assert_eq!(Casts::Compared.to_string(), "compared");
    assert_eq!(Casts::Shifted.to_string(), "shifted");
}

pub struct HCons<H, T>(H, T);

#[test]
// The parentheses of the array length are the nesting under test.
#[allow(unused_parens)]
fn deeply_nested_types() {
    /// {len} bytes
    #[derive(Display)]
    struct Nested {
        list: Option<HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, HCons<u8, u8>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>,
        bytes: [u8; ((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((1))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))],
        len: usize,
    }
    let nested = Nested {
        list: None,
        bytes: [0],
        len: 1,
    };
    assert!(nested.list.is_none() && nested.bytes.len() == 1);
    assert_eq!(nested.to_string(), "1 bytes");
}

#[test]
fn arrows_inside_bounds_and_types() {
    /// {0} then {1}
    #[derive(Display)]
    struct Callback<F: Fn() -> u8, G>(u8, &'static str, F, G)
    where
        G: Fn(u8) -> Option<u8>;
    let callback = Callback(1, "two", || 3, |x| Some(x));
    assert_eq!((callback.2)() + (callback.3)(1).unwrap(), 4);
    assert_eq!(callback.to_string(), "1 then two");

    // The arrow's `>` inside generic arguments closes none of them.
    /// boxed {1}
    #[derive(Display)]
    struct Boxed<F: Into<Box<dyn Fn() -> u8>>>(F, u8);
    let call: Box<dyn Fn() -> u8> = Box::new(|| 5);
    let boxed = Boxed(call, 6);
    assert_eq!(boxed.to_string(), "boxed 6");
    assert_eq!((boxed.0)(), 5);
}
