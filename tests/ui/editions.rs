//@ run-pass
//@ edition: 2015 2018 2021 2024
#[macro_use]
extern crate glossmark;

/// {code} at {position:?}
#[derive(Display)]
struct Named {
    code: u16,
    position: (u32, u32),
}

/// {0:>4}|{1}
#[derive(Display)]
struct Tuple(u8, &'static str);

/// unit
#[derive(Display)]
struct Unit;

/// formatter {formatter}
#[derive(Display)]
struct Formatter {
    formatter: char,
}

/// {0} of {N}
#[derive(Display)]
struct Generic<'a, T: ?Sized + std::fmt::Display, U, const N: usize>(&'a T, std::marker::PhantomData<U>)
where
    U: 'static;

/// Parse error
#[derive(Display)]
#[prefix_enum_doc_attributes]
enum ParseError {
    /// bad digit
    BadDigit,
    /// unexpected {0:?}
    Unexpected(char),
    /// {line}:{column}
    At { line: u32, column: u32 },
}

#[derive(Display)]
#[allow(dead_code)]
enum Never {}

fn requires_display<T: std::fmt::Display>() {}

fn main() {
    assert_eq!(Named { code: 404, position: (1, 2) }.to_string(), "404 at (1, 2)");
    assert_eq!(Tuple(7, "t").to_string(), "   7|t");
    assert_eq!(Unit.to_string(), "unit");
    assert_eq!(Formatter { formatter: 'f' }.to_string(), "formatter f");
    let generic: Generic<str, u8, 3> = Generic("s", std::marker::PhantomData);
    assert_eq!(generic.to_string(), "s of 3");
    assert_eq!(ParseError::BadDigit.to_string(), "Parse error: bad digit");
    assert_eq!(ParseError::Unexpected('x').to_string(), "Parse error: unexpected 'x'");
    assert_eq!(ParseError::At { line: 3, column: 4 }.to_string(), "Parse error: 3:4");
    requires_display::<Never>();
}
