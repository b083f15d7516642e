//! Generic types: parameters without a trait bound must be `Display`,
//! parameters with any trait bound get nothing, and the definition's own
//! where clause is kept.

use core::fmt::Debug;
use core::marker::PhantomData;
use glossmark::Display;

mod common;
use common::check;

/// Never called: compiling a call proves the bound holds.
fn requires_display<T: core::fmt::Display + ?Sized>() {}

#[test]
fn an_unbounded_parameter_is_required_to_be_display() {
    /// wrapped {0}
    #[derive(Display)]
    struct Wrap<T>(T);

    /// {first}-{second}
    #[derive(Display)]
    struct Both<A, B> {
        first: A,
        second: B,
    }

    /// no field uses the parameter
    #[derive(Display)]
    struct Marker<T>(PhantomData<T>);

    check(&[
        (&Wrap(5), "wrapped 5"),
        (&Wrap("text"), "wrapped text"),
        (&Wrap(Wrap('c')), "wrapped wrapped c"),
        (
            &Both {
                first: 1.5,
                second: "two",
            },
            "1.5-two",
        ),
        (&Marker::<u8>(PhantomData), "no field uses the parameter"),
    ]);
}

#[test]
fn any_trait_bound_leaves_the_parameter_alone() {
    /// {0:?}
    #[derive(Display)]
    struct Dbg<T: Debug>(T);

    /// {0:?}
    #[derive(Display)]
    struct WhereDbg<T>(T)
    where
        T: Debug;

    /// cloned
    #[derive(Display)]
    struct Cloned<T: Clone>(#[allow(dead_code)] T);

    /// cloned, static
    #[derive(Display)]
    struct ClonedStatic<T: Clone>(#[allow(dead_code)] T)
    where
        T: 'static;

    /// callback
    #[derive(Display)]
    struct Callback<F>(#[allow(dead_code)] F)
    where
        for<'a> F: Fn(&'a str) -> usize;

    // None of these arguments is `Display`; a `Display` bound would not compile.
    check(&[
        (&Dbg(vec![1, 2]), "[1, 2]"),
        (&WhereDbg(Some(())), "Some(())"),
        (&Cloned(vec!['x']), "cloned"),
        (&ClonedStatic(vec!['y']), "cloned, static"),
        (&Callback(|s: &str| s.len()), "callback"),
    ]);
}

#[test]
fn unsized_parameters_behind_references() {
    /// bytes
    #[derive(Display)]
    struct Bytes<'a, T: ?Sized>(#[allow(dead_code)] &'a T);

    /// {0:?}
    #[derive(Display)]
    struct Shown<'a, T: ?Sized + Debug>(&'a T);

    /// {0:?}
    #[derive(Display)]
    struct WhereUnsized<'a, T>(&'a T)
    where
        T: ?Sized + Debug;

    /// {0}
    #[derive(Display)]
    struct DisplayedUnsized<'a, T: ?Sized + core::fmt::Display>(&'a T);

    let slice: &[u8] = &[1, 2];
    check(&[
        (&Bytes(slice), "bytes"),
        (&Shown("str"), "\"str\""),
        (&WhereUnsized(slice), "[1, 2]"),
        (&DisplayedUnsized("plain"), "plain"),
    ]);
    requires_display::<Bytes<[u8]>>();
}

#[test]
fn the_definitions_where_clause_is_kept_and_extended() {
    /// static {0}
    #[derive(Display)]
    struct Static<T>(T)
    where
        T: 'static;

    /// {0} and {1:?}
    #[derive(Display)]
    struct Trailing<T, U>(T, U)
    where
        T: 'static,
        U: Debug;

    /// {0}{1}
    #[derive(Display)]
    struct TwoLifetimeBounds<'a, 'b, T>(&'a T, &'b T)
    where
        T: 'a,
        T: 'b;

    /// {1}
    #[derive(Display)]
    struct OnAnotherType<T>(#[allow(dead_code)] Vec<T>, T)
    where
        Vec<T>: Clone;

    /// {0}
    #[derive(Display)]
    struct ConcreteBound<T>(T)
    where
        String: Clone;

    /// {0}
    #[derive(Display)]
    struct BareWhere<T>(T);

    /// {0} {1:?}
    #[derive(Display)]
    struct Empty<T, U>(T, U)
    where
        T:,
        U: Debug;

    check(&[
        (&Static("s"), "static s"),
        (&Trailing(1, 'u'), "1 and 'u'"),
        (&TwoLifetimeBounds(&1, &2), "12"),
        (&OnAnotherType(vec![1], 2), "2"),
        (&ConcreteBound(3), "3"),
        (&BareWhere(4), "4"),
        (&Empty(5, ()), "5 ()"),
    ]);
}

#[test]
fn lifetimes_and_const_parameters_with_defaults() {
    /// {N} items: {0:?}
    #[derive(Display)]
    struct Array<'a, T: Debug = u8, const N: usize = 3>(&'a [T; N]);

    /// tag {0}
    #[derive(Display)]
    struct Tagged<'a, T = &'static str>(&'a T);

    /// {0} / {1}
    #[derive(Display)]
    struct Borrowed<'a, 'b: 'a, T: 'a>(&'a T, &'b str);

    /// {0} x{M}
    #[derive(Display)]
    struct Repeat<T, const M: u32>(T);

    let array: Array = Array(&[1, 2, 3]);
    let tagged: Tagged = Tagged(&"t");
    check(&[
        (&array, "3 items: [1, 2, 3]"),
        (&Array::<char, 1>(&['c']), "1 items: ['c']"),
        (&tagged, "tag t"),
        (&Borrowed(&7, "b"), "7 / b"),
        (&Repeat::<_, 4>("r"), "r x4"),
    ]);
}

#[test]
fn generic_parameters_with_attributes_and_nested_types() {
    /// {0:?} {1}
    #[derive(Display)]
    struct Nested<K: Ord + Debug, V>(std::collections::BTreeMap<K, Vec<V>>, V)
    where
        V: Debug + core::fmt::Display;

    /// {inner}
    #[derive(Display)]
    struct Attributed<#[allow(unused)] T> {
        inner: T,
    }

    let mut map = std::collections::BTreeMap::new();
    map.insert(1, vec!["v"]);
    check(&[(&Nested(map, "w"), "{1: [\"v\"]} w"), (&Attributed { inner: 'i' }, "i")]);
}

// rustc hands `>=` and `>>=` over as joint `>`s and an `=`: right after a
// bound's generic arguments they close the bound and start the default.
// `rustfmt::skip` keeps them written without a space.
#[test]
fn defaults_written_right_after_the_angle_that_closes_a_bound() {
    #[rustfmt::skip]
    /// {a}
    #[derive(Display)]
    struct Tight<T: Into<u8>=u8> {
        a: u8,
        #[allow(dead_code)]
        t: T,
    }

    #[rustfmt::skip]
    /// {0} then {1}
    #[derive(Display)]
    struct Shifted<T: Into<Option<u8>>=u8, U=u16>(u8, U, #[allow(dead_code)] T)
    where
        U: 'static;

    /// {0:?} and {1}
    #[derive(Display)]
    struct Spaced<T: Debug + Into<u8> = u8, const B: bool = { 2 >= 1 }>(T, bool);

    #[rustfmt::skip]
    #[derive(Display)]
    enum Choice<T: Debug + Into<u8>=u8, U: PartialOrd<u8>=u8> {
        /// one {0:?}
        One(T),
        /// other
        Other(#[allow(dead_code)] U),
    }

    let tight: Tight = Tight { a: 1, t: 2 };
    let shifted: Shifted = Shifted(3, 4, 5);
    let spaced: Spaced = Spaced(6, true);
    let one: Choice = Choice::One(7);
    let other: Choice = Choice::Other(8);
    check(&[
        (&tight, "1"),
        (&shifted, "3 then 4"),
        (&spaced, "6 and true"),
        (&one, "one 7"),
        (&other, "other"),
    ]);
}

// Most lifetimes appear once in the type's parameters, and so once in the
// implementation's header: code that the user did not write, which
// `single_use_lifetimes` must not flag.
#[deny(single_use_lifetimes)]
mod single_use_lifetimes {
    use glossmark::Display;

    /// borrowed {0}
    #[derive(Display)]
    pub struct Borrowed<'a>(pub &'a str);

    #[derive(Display)]
    pub enum Either<'a, 'b> {
        /// left {0}
        Left(&'a str),
        /// right {0}
        Right(&'b u8),
    }
}

#[test]
fn lifetimes_named_once_raise_no_lint() {
    use single_use_lifetimes::{Borrowed, Either};
    check(&[
        (&Borrowed("b"), "borrowed b"),
        (&Either::Left("l"), "left l"),
        (&Either::Right(&3), "right 3"),
    ]);
}

// A lone name among generic arguments is read as a type when a type of
// that name is in scope, even where the parameter is a const.
mod const_parameters_named_like_types {
    use glossmark::Display;

    pub struct N;
    pub struct M;

    /// {0:?} of {N}
    #[derive(Display)]
    pub struct Array<const N: usize>(pub [u8; N]);

    #[derive(Display)]
    pub enum Choice<T, const M: bool> {
        /// {0} (wide: {M})
        One(T),
    }
}

#[test]
fn const_parameters_named_like_types_in_scope() {
    use const_parameters_named_like_types::{Array, Choice, M, N};
    let _ = (M, N);
    check(&[
        (&Array([1, 2]), "[1, 2] of 2"),
        (&Choice::<_, true>::One('c'), "c (wide: true)"),
    ]);
}
