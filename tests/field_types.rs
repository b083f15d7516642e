//! Fields that print by what they hold: a path printed with Display goes
//! through its `.display()`, and `{N:p}` prints the pointer stored in the
//! field, as a hand-written `write!(f, "{:p}", self.0)` does.

use std::borrow::Cow;
use std::path::{Path, PathBuf};
use std::rc::Rc;
use std::sync::Arc;

use glossmark::Display;

mod common;
use common::check;

/// Types of the user's own named like std's paths, which print through
/// their own Display.
mod own {
    use core::fmt;

    pub struct Path(pub &'static str);
    impl fmt::Display for Path {
        fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
            write!(f, "route {}", self.0)
        }
    }

    pub struct PathBuf(pub u8);
    impl fmt::Display for PathBuf {
        fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
            write!(f, "key #{}", self.0)
        }
    }
}

#[test]
fn path_fields_print_through_display() {
    /// lockfile at {0} exists
    #[derive(Display)]
    struct Locked(PathBuf);

    /// cannot read {path}
    #[derive(Display)]
    struct CannotRead<'a> {
        path: &'a Path,
    }

    /// {a} {b} {c} {d} {e} {f} {g} {h} {i} {j}
    #[derive(Display)]
    struct Wrapped<'a> {
        a: ::std::path::PathBuf,
        b: &'a std::path::Path,
        c: Box<Path>,
        d: Rc<PathBuf>,
        e: Arc<std::path::Path>,
        f: Cow<'a, Path>,
        g: &'a &'a Path,
        // Raw identifiers name the same types.
        h: &'a std::path::r#Path,
        i: r#PathBuf,
        j: r#Box<r#Path>,
    }

    /// [{0:>6}] [{0:-<5}] [{0:.2}] [{0:?}] {1}
    #[derive(Display)]
    struct Options(PathBuf, u8);

    #[derive(Display)]
    enum Events<'a> {
        /// @={0}
        Moved(PathBuf),
        /// {from} to {to:?}
        Renamed { from: &'a Path, to: PathBuf },
        /// no path
        Other,
    }

    let dir = PathBuf::from("/tmp/d");
    // The options reach the path's own Display, as they do written by hand.
    let options = PathBuf::from("ab/c");
    let options_by_hand = format!("[{0:>6}] [{0:-<5}] [{0:.2}] [{1:?}] 1", options.display(), options);
    check(&[
        (&Locked("/run/lock".into()), "lockfile at /run/lock exists"),
        (
            &CannotRead {
                path: Path::new("a/b.txt"),
            },
            "cannot read a/b.txt",
        ),
        (
            &Wrapped {
                a: "a".into(),
                b: Path::new("b"),
                c: Path::new("c").into(),
                d: Rc::new("d".into()),
                e: Arc::from(Path::new("e")),
                f: Cow::Borrowed(Path::new("f")),
                g: &Path::new("g"),
                h: Path::new("h"),
                i: "i".into(),
                j: Path::new("j").into(),
            },
            "a b c d e f g h i j",
        ),
        (&Options(options.clone(), 1), &options_by_hand),
        (&Events::Moved(dir.clone()), "@=/tmp/d"),
        (
            &Events::Renamed {
                from: &dir,
                to: "/x y".into(),
            },
            "/tmp/d to \"/x y\"",
        ),
        (&Events::Other, "no path"),
    ]);
}

#[test]
fn types_of_ones_own_named_path_keep_their_display() {
    /// {0} | {1} | {2} | {3}
    #[derive(Display)]
    struct Own<'a>(own::Path, &'a own::PathBuf, Box<own::Path>, Rc<own::PathBuf>);

    #[derive(Display)]
    enum Both<'a> {
        /// {mine} beside {std}
        Fields { mine: own::Path, std: &'a Path },
    }

    check(&[
        (
            &Own(
                own::Path("/a"),
                &own::PathBuf(2),
                Box::new(own::Path("/b")),
                Rc::new(own::PathBuf(3)),
            ),
            "route /a | key #2 | route /b | key #3",
        ),
        (
            &Both::Fields {
                mine: own::Path("/r"),
                std: Path::new("/s"),
            },
            "route /r beside /s",
        ),
    ]);
}

/// The exceptions that method lookup makes: a type's own `display()` comes
/// before its Display, and a trait of the user's that gives every type a
/// `display()` comes before std's `Path::display`.
#[test]
fn an_own_display_method_is_what_a_path_field_prints() {
    mod inherent {
        pub struct Path;
        impl Path {
            pub fn display(&self) -> &'static str {
                "inherent"
            }
        }
        impl core::fmt::Display for Path {
            fn fmt(&self, f: &mut core::fmt::Formatter) -> core::fmt::Result {
                f.write_str("Display")
            }
        }
    }

    mod blanket {
        use std::path::Path;

        pub trait Show {
            fn display(&self) -> &'static str {
                "blanket"
            }
        }
        impl<T: ?Sized> Show for T {}

        /// {0}
        #[derive(glossmark::Display)]
        pub struct Shown<'a>(pub &'a Path);
    }

    /// {0}
    #[derive(Display)]
    struct Inherent(inherent::Path);

    check(&[
        (&Inherent(inherent::Path), "inherent"),
        (&blanket::Shown(Path::new("/p")), "blanket"),
    ]);
}

#[test]
fn packed_structs_print_their_copied_paths() {
    /// {0} at {1}
    #[derive(Display, Clone, Copy)]
    #[repr(packed)]
    struct Packed<'a>(&'a Path, u32);

    check(&[(&Packed(Path::new("/p"), 9), "/p at 9")]);
}

#[test]
fn pointer_placeholders_print_the_pointer_the_field_holds() {
    /// {0:p}
    #[derive(Display)]
    struct Plain<'a>(&'a u8);

    /// {ptr:p} {boxed:#p} {raw:>20p}
    #[derive(Display)]
    struct Holders<'a> {
        ptr: &'a str,
        boxed: Box<u32>,
        raw: *const u8,
    }

    /// {0:p}
    #[derive(Display)]
    enum Pointers<'a> {
        /// {0:p}
        Borrowed(&'a u8),
        /// {value:p}
        Boxed { value: Box<i64> },
    }

    /// {0:p}
    #[derive(Display, Clone, Copy)]
    #[repr(packed)]
    struct Packed<'a>(&'a u16);

    let byte = 5u8;
    let text = "text";
    let holders = Holders {
        ptr: text,
        boxed: Box::new(1),
        raw: &byte,
    };
    let borrowed = Pointers::Borrowed(&byte);
    let boxed = Pointers::Boxed { value: Box::new(2) };
    let wide = 7u16;

    let expected_holders = format!("{:p} {:#p} {:>20p}", holders.ptr, holders.boxed, holders.raw);
    let expected_boxed = match &boxed {
        Pointers::Boxed { value } => format!("{:p}", *value),
        Pointers::Borrowed(_) => unreachable!(),
    };
    check(&[
        (&Plain(&byte), &format!("{:p}", &byte)),
        (&holders, &expected_holders),
        (&borrowed, &format!("{:p}", &byte)),
        (&boxed, &expected_boxed),
        (&Packed(&wide), &format!("{:p}", &wide)),
    ]);
}

// The trait that paths print through names everything by its full path.
mod without_prelude {
    #![no_implicit_prelude]
    use ::core::write;
    use ::glossmark::Display;

    /// held at {0}
    #[derive(Display)]
    pub struct Held(pub ::std::path::PathBuf);
}

#[test]
fn paths_print_without_the_prelude() {
    check(&[(&without_prelude::Held("/l".into()), "held at /l")]);
}
