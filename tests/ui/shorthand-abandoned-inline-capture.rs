//@ run-pass
//@ min-rustc: 1.95
// A doc comment that the shorthand pass leaves alone goes to `write!` as
// written; the fields are bound under their own names, so a text that is a
// format string on its own (inline captures of the bindings) still prints.
use glossmark::Display;

/// value {é}
#[derive(Display)]
struct NonAsciiName {
    é: u8,
}

/// {first} and {ü:?}
#[derive(Display)]
struct ShorthandBeforeNonAscii {
    first: u8,
    ü: &'static str,
}

fn main() {
    assert_eq!(NonAsciiName { é: 1 }.to_string(), "value 1");
    assert_eq!(ShorthandBeforeNonAscii { first: 2, ü: "u" }.to_string(), "2 and \"u\"");
}
