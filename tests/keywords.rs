//! Fields whose names are keywords, declared as raw identifiers: the message
//! names them with or without `r#`.

use glossmark::Display;

mod common;
use common::check;

#[test]
fn raw_identifier_fields_are_named_with_or_without_r_hash() {
    /// {type} {r#type} {match:?} {r#match} {fn:>3}|{r#fn:<3}|
    #[derive(Display)]
    struct Strict {
        r#type: u8,
        r#match: &'static str,
        r#fn: char,
    }

    // Keywords of later editions and reserved words are raw the same way.
    /// {async} {r#dyn} {try:?} {abstract}
    #[derive(Display)]
    struct Reserved {
        r#async: u8,
        r#dyn: u8,
        r#try: Option<u8>,
        r#abstract: u8,
    }

    #[derive(Display)]
    #[glossmark("{r#loop} then {loop}")]
    struct Override {
        r#loop: u8,
    }

    #[derive(Display)]
    enum Token {
        /// {r#struct}/{struct}
        Named { r#struct: u8 },
        #[glossmark("{where} and {r#where:?}")]
        Overridden { r#where: char },
    }

    /// prefix
    #[derive(Display)]
    #[prefix_enum_doc_attributes]
    enum Prefixed {
        /// {r#in:?} {in}
        Only { r#in: &'static str },
    }

    check(&[
        (
            &Strict {
                r#type: 1,
                r#match: "m",
                r#fn: 'f',
            },
            "1 1 \"m\" m   f|f  |",
        ),
        (
            &Reserved {
                r#async: 2,
                r#dyn: 3,
                r#try: Some(4),
                r#abstract: 5,
            },
            "2 3 Some(4) 5",
        ),
        (&Override { r#loop: 6 }, "6 then 6"),
        (&Token::Named { r#struct: 7 }, "7/7"),
        (&Token::Overridden { r#where: 'w' }, "w and 'w'"),
        (&Prefixed::Only { r#in: "i" }, "prefix: \"i\" i"),
    ]);
}
