//@ run-pass
//@ edition: 2015
// Words that later editions made keywords are plain identifiers in 2015:
// fields may carry them, and the message names them like any other field.
extern crate glossmark;
use glossmark::Display;

/// {async} {await} {dyn} {try:?}
#[derive(Display)]
struct Words {
    async: u8,
    await: &'static str,
    dyn: char,
    try: Option<u8>,
}

#[derive(Display)]
enum Step {
    /// {dyn} then {async}
    Named { async: u8, dyn: u8 },
    #[glossmark("{try}/{await}")]
    Override { await: u8, try: u8 },
}

fn main() {
    let words = Words {
        async: 1,
        await: "two",
        dyn: '3',
        try: Some(4),
    };
    assert_eq!(words.to_string(), "1 two 3 Some(4)");
    assert_eq!(Step::Named { async: 5, dyn: 6 }.to_string(), "6 then 5");
    assert_eq!(Step::Override { await: 7, try: 8 }.to_string(), "8/7");
}
