//! Field names in messages are Rust identifiers: Unicode letters, digits and
//! marks by the rules rustc applies to the fields themselves.

use glossmark::Display;

mod common;
use common::check;

#[test]
fn a_name_goes_on_past_its_first_non_ascii_character() {
    /// {größe} € | {café:>5} | {_ñ:?}
    #[derive(Display)]
    struct Latin {
        größe: u8,
        café: char,
        _ñ: &'static str,
    }

    // A combining mark (the virama) inside the name, a vowel sign at its end.
    /// {_नमस्ते}!
    #[derive(Display)]
    struct Devanagari {
        _नमस्ते: u8,
    }

    #[derive(Display)]
    enum Measure {
        /// {länge}×{breite}
        Area { länge: u8, breite: u8 },
        #[glossmark("{höhe:03}")]
        Height { höhe: u8 },
    }

    check(&[
        (
            &Latin {
                größe: 1,
                café: 'c',
                _ñ: "ñ",
            },
            "1 € |     c | \"ñ\"",
        ),
        (&Devanagari { _नमस्ते: 3 }, "3!"),
        (&Measure::Area { länge: 7, breite: 8 }, "7×8"),
        (&Measure::Height { höhe: 9 }, "009"),
    ]);
}

#[test]
fn a_name_may_start_with_a_non_ascii_letter() {
    /// {名前:?} {नमस्ते} {ärger}{ärger2} {이름:>3}
    #[derive(Display)]
    struct Names {
        名前: &'static str,
        नमस्ते: u8,
        ärger: u8,
        ärger2: u8,
        이름: u8,
    }

    assert_eq!(
        Names {
            名前: "名",
            नमस्ते: 1,
            ärger: 2,
            ärger2: 3,
            이름: 4,
        }
        .to_string(),
        "\"名\" 1 23   4"
    );
}
