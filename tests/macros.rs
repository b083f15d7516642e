//! Definitions that `macro_rules!` macros write: the fragments they forward
//! (types, attributes, literals, expressions, visibilities) arrive wrapped in
//! invisible groups and must work exactly as if written directly.

use glossmark::Display;

mod common;
use common::check;

#[test]
fn field_types_forwarded_as_type_fragments() {
    macro_rules! with_types {
        ($name:ident, $tuple:ident, $t:ty, $u:ty) => {
            /// value {value}, other {other:?}
            #[derive(Display)]
            struct $name {
                value: $t,
                other: $u,
            }

            /// {0}
            #[derive(Display)]
            struct $tuple<T>(T, $t);
        };
    }

    with_types!(Typed, TypedTuple, u32, Option<&'static str>);

    check(&[
        (
            &Typed {
                value: 1,
                other: Some("o"),
            },
            "value 1, other Some(\"o\")",
        ),
        (&TypedTuple('g', 2), "g"),
    ]);
}

#[test]
fn doc_comments_forwarded_as_meta_fragments() {
    macro_rules! forward_meta {
        ($(#[$m:meta])* $name:ident { $($field:ident : $t:ty),* }) => {
            #[derive(Display)]
            $(#[$m])*
            struct $name { $($field: $t),* }
        };
    }

    forward_meta! {
        /// forwarded {code}
        Forwarded { code: u32 }
    }
    forward_meta! {
        /// first line {a}
        /// second line
        #[ignore_extra_doc_attributes]
        ForwardedMarker { a: u8, b: u8 }
    }
    forward_meta! {
        /// documentation only
        #[glossmark("override {b}")]
        ForwardedOverride { b: char }
    }
    forward_meta! {
        #[doc = "written out {c}"]
        ForwardedWrittenOut { c: i8 }
    }

    check(&[
        (&Forwarded { code: 7 }, "forwarded 7"),
        (&ForwardedMarker { a: 1, b: 2 }, "first line 1"),
        (&ForwardedOverride { b: 'b' }, "override b"),
        (&ForwardedWrittenOut { c: -1 }, "written out -1"),
    ]);
}

#[test]
fn messages_forwarded_as_literal_fragments() {
    macro_rules! forward_literal {
        ($doc:literal, $field:ident, $over:literal, $expr:expr) => {
            #[doc = $doc]
            #[derive(Display)]
            struct FromDoc {
                $field: u8,
            }

            #[derive(Display)]
            #[glossmark($over)]
            struct FromOverride {
                inside: u8,
            }

            #[doc = $expr]
            #[derive(Display)]
            struct FromExpression;
        };
    }

    // `field` comes from the caller; `inside` is written in the macro itself.
    forward_literal!(" doc {field} ", field, "  override {inside} ", "expression");

    check(&[
        (&FromDoc { field: 3 }, "doc 3"),
        (&FromOverride { inside: 4 }, "  override 4 "),
        (&FromExpression, "expression"),
    ]);
}

#[test]
fn enums_with_forwarded_variants_discriminants_and_visibility() {
    macro_rules! forward_enum {
        ($vis:vis $name:ident { $($(#[$m:meta])* $variant:ident = $value:expr),* $(,)? }) => {
            #[derive(Display, Clone, Copy)]
            #[repr(u16)]
            $vis enum $name { $($(#[$m])* $variant = $value),* }
        };
    }

    forward_enum! {
        Status {
            /// ok
            Ok = 200,
            #[glossmark("not found")]
            NotFound = 400 + 4,
        }
    }
    forward_enum! {
        pub(crate) Public {
            /// only
            Only = 1,
        }
    }

    check(&[
        (&Status::Ok, "ok"),
        (&Status::NotFound, "not found"),
        (&Public::Only, "only"),
    ]);
    assert_eq!([Status::Ok as u16, Status::NotFound as u16], [200, 404]);
}

#[test]
fn generics_forwarded_as_fragments() {
    macro_rules! forward_generics {
        ($name:ident<$param:ident: $bound:path>, $lt:lifetime, $default:ty, $len:expr) => {
            /// {0:?} and {1} of {N}
            #[derive(Display)]
            struct $name<$lt, $param: $bound + $lt, U = $default, const N: usize = { $len }>(
                &$lt $param,
                U,
            )
            where
                U: $lt;
        };
    }

    forward_generics!(Forwarded<T: core::fmt::Debug>, 'a, char, 2);

    let forwarded: Forwarded<[u8; 1]> = Forwarded(&[1], 'u');
    assert_eq!(forwarded.to_string(), "[1] and u of 2");
}

// A `$t:ty` fragment is a group type, not the bare parameter, even when it
// holds only `T`: its predicate leaves `T` without a trait bound, so `T` is
// required to be `Display` as if the where clause said nothing about it.
// A `$b:path` bound is a trait bound wherever it stands.
#[test]
fn where_predicates_on_parameters_forwarded_as_type_fragments() {
    macro_rules! forward_bounded {
        ($t:ty, $b:path) => {
            /// {a}
            #[derive(Display)]
            struct OnFragment<T>
            where
                $t: Clone,
            {
                a: T,
            }

            /// {a} {b:?}
            #[derive(Display)]
            struct BoundFragment<T, U: $b>
            where
                T: 'static,
                $t: $b,
            {
                a: T,
                b: U,
            }
        };
    }

    forward_bounded!(T, core::fmt::Debug);

    // `Vec<u8>` is not `Display`: a `Display` bound on `U` would not compile.
    check(&[
        (&OnFragment { a: 1 }, "1"),
        (&BoundFragment { a: 'c', b: vec![2u8] }, "c [2]"),
    ]);
}

#[test]
fn a_definition_written_entirely_inside_a_macro() {
    macro_rules! define {
        () => {
            /// inside {0}
            #[derive(Display)]
            struct Inside(u8);

            #[derive(Display)]
            enum InsideEnum {
                /// variant {0}
                Variant(u8),
                /// named {name}
                Named { name: u8 },
            }
        };
    }

    define!();

    check(&[
        (&Inside(0), "inside 0"),
        (&InsideEnum::Variant(1), "variant 1"),
        (&InsideEnum::Named { name: 2 }, "named 2"),
    ]);
}

// The positional bindings are made by the derive, not written by the user,
// so a message that comes from outside the macro must reach them as well.
#[test]
fn positional_shorthand_in_messages_forwarded_from_outside_the_macro() {
    macro_rules! forward_tuple {
        ($(#[$m:meta])* $name:ident ( $($t:ty),* )) => {
            #[derive(Display)]
            $(#[$m])*
            struct $name ( $($t),* );
        };
    }
    macro_rules! forward_variant_message {
        ($name:ident, $message:literal) => {
            #[derive(Display)]
            enum $name {
                #[glossmark($message)]
                Variant(u8, u8),
            }
        };
    }

    forward_tuple! {
        /// forwarded {1} then {0}
        ForwardedTuple(u8, char)
    }
    forward_tuple! {
        /// padded [{0:>1$}]
        ForwardedWidth(u8, usize)
    }
    forward_variant_message!(ForwardedVariant, "variant {0}{1}");

    assert_eq!(ForwardedTuple(1, 'c').to_string(), "forwarded c then 1");
    assert_eq!(ForwardedWidth(7, 3).to_string(), "padded [  7]");
    assert_eq!(ForwardedVariant::Variant(2, 3).to_string(), "variant 23");
}

#[test]
fn path_fields_forwarded_through_fragments() {
    use std::path::{Path, PathBuf};

    macro_rules! forward_path {
        ($(#[$m:meta])* $name:ident($t:ty) $(#[$v:meta])* $variant:ident { $field:ident: $u:ty }) => {
            #[derive(Display)]
            $(#[$m])*
            struct $name($t);

            #[derive(Display)]
            enum Events<'a> {
                $(#[$v])*
                $variant { $field: $u },
            }
        };
    }
    macro_rules! forward_message {
        ($message:literal) => {
            #[doc = $message]
            #[derive(Display)]
            struct Read<'a> {
                path: &'a Path,
            }
        };
    }

    forward_path! {
        /// lockfile at {0}
        Locked(PathBuf)
        /// moved to {to}
        Moved { to: &'a std::path::Path }
    }
    forward_message!("cannot read {path}");

    check(&[
        (&Locked("/run/l".into()), "lockfile at /run/l"),
        (&Events::Moved { to: Path::new("/x") }, "moved to /x"),
        (&Read { path: Path::new("a/b") }, "cannot read a/b"),
    ]);
}
