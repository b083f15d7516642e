//! Structs of every field shape print their message, every field is bound,
//! and the generated `fmt` stays out of the way of the struct's own names.

use glossmark::Display;

mod common;
use common::check;

#[test]
fn every_field_shape_prints_its_message() {
    /// named {left} and {right}
    #[derive(Display)]
    struct Named {
        left: u8,
        right: &'static str,
    }

    /// tuple {0} and {1}
    #[derive(Display)]
    struct Tuple(i64, char);

    /// a unit struct
    #[derive(Display)]
    struct Unit;

    /// empty braces
    #[derive(Display)]
    struct EmptyBraces {}

    /// empty parentheses
    #[derive(Display)]
    struct EmptyParens();

    check(&[
        (&Named { left: 1, right: "two" }, "named 1 and two"),
        (&Tuple(-3, 'x'), "tuple -3 and x"),
        (&Unit, "a unit struct"),
        (&EmptyBraces {}, "empty braces"),
        (&EmptyParens(), "empty parentheses"),
    ]);
}

#[test]
fn fields_the_message_does_not_name_are_still_bound_without_warnings() {
    /// only the second
    #[derive(Display)]
    #[deny(unused_variables)]
    struct Unused {
        first: Vec<u8>,
        second: bool,
    }

    /// positional {2}
    #[derive(Display)]
    #[deny(unused_variables)]
    struct Positional(u8, u8, u8);

    let unused = Unused {
        first: vec![1],
        second: true,
    };
    assert!(unused.second && unused.first == [1]);
    check(&[(&unused, "only the second"), (&Positional(1, 2, 3), "positional 3")]);
}

#[test]
fn a_struct_without_a_message_gets_no_implementation() {
    // A derived implementation would conflict with this one and fail to compile.
    #[derive(Display)]
    #[allow(dead_code)]
    struct Silent(u8);

    impl core::fmt::Display for Silent {
        fn fmt(&self, f: &mut core::fmt::Formatter) -> core::fmt::Result {
            f.write_str("written by hand")
        }
    }

    assert_eq!(Silent(0).to_string(), "written by hand");
}

#[test]
fn a_field_named_formatter_does_not_shadow_the_formatter() {
    /// formatter is {formatter}
    #[derive(Display)]
    struct Named {
        formatter: u32,
    }

    /// {f} then {formatter:?}
    #[derive(Display)]
    struct Mixed {
        f: char,
        formatter: &'static str,
    }

    check(&[
        (&Named { formatter: 7 }, "formatter is 7"),
        (
            &Mixed {
                f: 'x',
                formatter: "fmt",
            },
            "x then \"fmt\"",
        ),
    ]);
}

#[test]
fn field_names_that_clash_with_generated_names_are_harmless() {
    /// {fmt} {core} {write} {Display}
    #[derive(Display)]
    #[allow(non_snake_case)]
    struct Clashing {
        fmt: u8,
        core: u8,
        write: u8,
        Display: u8,
    }

    assert_eq!(
        Clashing {
            fmt: 1,
            core: 2,
            write: 3,
            Display: 4
        }
        .to_string(),
        "1 2 3 4"
    );
}

#[test]
fn raw_field_names_are_bound_by_their_own_name() {
    /// plain {value}
    #[derive(Display)]
    #[allow(dead_code)]
    struct Raw {
        r#type: u8,
        value: u8,
    }

    assert_eq!(Raw { r#type: 1, value: 2 }.to_string(), "plain 2");
}

#[test]
fn attributes_visibility_and_other_derives_on_the_struct_and_its_fields() {
    mod inner {
        use glossmark::Display;

        /// {id}: {name:?}
        #[derive(Debug, Clone, PartialEq, Display)]
        #[repr(C)]
        pub struct Record {
            #[allow(dead_code)]
            pub(crate) id: u16,
            pub(super) name: String,
        }

        /// {0}
        #[derive(Display, Copy, Clone)]
        pub struct Id(pub u32);
    }

    /// {kept}
    #[derive(Display)]
    struct Configured {
        kept: u8,
        #[cfg(not(test))]
        removed: u8,
    }

    let record = inner::Record {
        id: 9,
        name: "nine".to_string(),
    };
    assert_eq!(record.clone(), record);
    check(&[
        (&record, "9: \"nine\""),
        (&inner::Id(4), "4"),
        (&Configured { kept: 5 }, "5"),
    ]);
}

// No reference to a field of a packed struct may be made, since it may sit
// unaligned: the fields are copied out instead, the unused ones too.
#[test]
fn packed_structs_have_their_fields_copied() {
    /// {id} at {offset:#x}
    #[derive(Display, Clone, Copy)]
    #[repr(packed)]
    struct Packed {
        tag: u8,
        id: u32,
        offset: u64,
    }

    /// {0} and {1}
    #[derive(Display)]
    #[repr(C, packed(2))]
    struct PackedTuple(u8, u32);

    /// {1:?}
    #[derive(Display)]
    #[repr(packed(1))]
    struct PackedGeneric<T: Copy + core::fmt::Debug>(u8, T);

    /// no field printed
    #[derive(Display)]
    #[repr(packed)]
    struct Unprinted {
        wide: u64,
    }

    /// packed unit
    #[derive(Display)]
    #[repr(packed)]
    struct PackedUnit;

    let packed = Packed {
        tag: 1,
        id: 7,
        offset: 255,
    };
    assert_eq!({ packed.tag }, 1);
    assert_eq!({ Unprinted { wide: 3 }.wide }, 3);
    check(&[
        (&packed, "7 at 0xff"),
        (&PackedTuple(1, 2), "1 and 2"),
        (&PackedGeneric(0, 'g'), "'g'"),
        (&Unprinted { wide: 3 }, "no field printed"),
        (&PackedUnit, "packed unit"),
    ]);
}

#[test]
fn several_derived_structs_live_side_by_side_in_one_scope() {
    /// one
    #[derive(Display)]
    struct One;
    /// two
    #[derive(Display)]
    struct Two;
    /// three
    #[derive(Display)]
    struct Three;

    check(&[(&One, "one"), (&Two, "two"), (&Three, "three")]);
}

#[test]
fn the_message_is_written_through_the_formatter_in_any_context() {
    /// {0}
    #[derive(Display)]
    struct Inner(&'static str);

    /// outer({0})
    #[derive(Display)]
    struct Outer(Inner);

    let value = Outer(Inner("in"));
    assert_eq!(format!("[{}]", value), "[outer(in)]");
    assert_eq!(
        format!("{:>12}", Inner("pad")),
        "pad",
        "the message ignores the caller's width"
    );
    let mut buffer = String::new();
    core::fmt::write(&mut buffer, format_args!("{}{}", value, Inner("!"))).unwrap();
    assert_eq!(buffer, "outer(in)!");
}
