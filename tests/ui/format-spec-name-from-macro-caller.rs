//@ error: cannot find value `width` in this scope
//@ at: 22:5
//@ to: 22:25
//@ crate-type: lib
//@ min-rustc: 1.95
// A name inside a format specification (`width$`) is not an argument that
// the derive passes: `write!` captures it, and rustc resolves it where the
// message was written. Forwarded from the macro's caller while the derive is
// written inside the macro, the message cannot see the fields' bindings,
// although the field it prints (`text`) is passed by the derive and found.
use glossmark::Display;

macro_rules! padded {
    ($(#[$m:meta])* $name:ident) => {
        $(#[$m])*
        #[derive(Display)]
        pub struct $name { text: &'static str, width: usize }
    };
}

padded! {
    /// [{text:>width$}]
    Padded
}
