//! The bridge's side of the C ABI against engine.h, read as text: every
//! constant that the header defines must be one the bridge has, with the
//! same value, and the other way round.

use super::*;
use std::collections::BTreeMap;

const ENGINE_H: &str = include_str!("../../engine/include/glossmark/engine.h");

/// The bridge's constants under the names that engine.h gives them.
fn bridge_constants() -> BTreeMap<String, u64> {
    let constants: [(&str, u64); 18] = [
        ("GLOSSMARK_TOKEN_IDENT", KIND_IDENT.into()),
        ("GLOSSMARK_TOKEN_PUNCT", KIND_PUNCT.into()),
        ("GLOSSMARK_TOKEN_LITERAL", KIND_LITERAL.into()),
        ("GLOSSMARK_TOKEN_GROUP", KIND_GROUP.into()),
        ("GLOSSMARK_DELIMITER_PARENTHESIS", DELIMITER_PARENTHESIS.into()),
        ("GLOSSMARK_DELIMITER_BRACE", DELIMITER_BRACE.into()),
        ("GLOSSMARK_DELIMITER_BRACKET", DELIMITER_BRACKET.into()),
        ("GLOSSMARK_DELIMITER_NONE", DELIMITER_NONE.into()),
        ("GLOSSMARK_DETAIL_PLAIN", DETAIL_PLAIN.into()),
        ("GLOSSMARK_DETAIL_RAW", DETAIL_RAW.into()),
        ("GLOSSMARK_SPACING_ALONE", SPACING_ALONE.into()),
        ("GLOSSMARK_SPACING_JOINT", SPACING_JOINT.into()),
        ("GLOSSMARK_STATUS_TOKENS", STATUS_TOKENS.into()),
        ("GLOSSMARK_STATUS_ABORT", STATUS_ABORT.into()),
        ("GLOSSMARK_SPAN_CALL_SITE", SPAN_CALL_SITE.into()),
        ("GLOSSMARK_SPAN_MIXED_SITE", SPAN_MIXED_SITE.into()),
        ("GLOSSMARK_SPAN_FIRST_INPUT", SPAN_FIRST_INPUT.into()),
        (
            "GLOSSMARK_SPAN_RESOLVED_AT_CALL_SITE",
            SPAN_RESOLVED_AT_CALL_SITE.into(),
        ),
    ];
    constants
        .iter()
        .map(|&(name, value)| (name.to_string(), value))
        .collect()
}

/// `text` without its `/* */` and `//` comments.
fn without_comments(text: &str) -> String {
    let mut out = String::new();
    let mut rest = text;
    while let Some(start) = rest.find("/*").into_iter().chain(rest.find("//")).min() {
        out.push_str(&rest[..start]);
        let (close, skip) = if rest[start..].starts_with("/*") {
            ("*/", 2)
        } else {
            ("\n", 0)
        };
        let end = rest[start..].find(close).expect("an unclosed comment in engine.h");
        rest = &rest[start + end + skip..];
    }
    out.push_str(rest);
    out
}

/// A C integer constant: decimal or `0x` hexadecimal, with an optional
/// `u` suffix.
fn number(written: &str, name: &str) -> u64 {
    let digits = written.trim().trim_end_matches(['u', 'U']);
    let value = match digits.strip_prefix("0x").or_else(|| digits.strip_prefix("0X")) {
        Some(hex) => u64::from_str_radix(hex, 16),
        None => digits.parse(),
    };
    value.unwrap_or_else(|_| {
        panic!(
            "engine.h gives {} the value {:?}, which this test cannot read",
            name, written
        )
    })
}

/// Every `GLOSSMARK_*` constant of engine.h: the enumerators, each with an
/// explicit value, and the `#define`s whose value is a number. Any other
/// `GLOSSMARK_` name in the code must be a macro that is not a number (the
/// include guard, an attribute), so that no constant escapes the reading.
fn header_constants(header: &str) -> BTreeMap<String, u64> {
    let text = without_comments(header);
    let mut constants = BTreeMap::new();
    let mut add = |name: &str, value: u64| {
        let repeated = constants.insert(name.to_string(), value).is_some();
        assert!(!repeated, "engine.h defines {} twice", name);
    };
    let is_word = |c: char| c.is_ascii_alphanumeric() || c == '_';
    let mut from = 0;
    while let Some(found) = text[from..].find("enum") {
        let start = from + found;
        from = start + "enum".len();
        let before = text[..start].chars().next_back().map_or(false, is_word);
        if before || text[from..].starts_with(is_word) {
            continue;
        }
        let open = from + text[from..].find('{').expect("an enum without a body in engine.h");
        let close = open + text[open..].find('}').expect("an unclosed enum in engine.h");
        for enumerator in text[open + 1..close]
            .split(',')
            .map(str::trim)
            .filter(|e| !e.is_empty())
        {
            let (name, value) = enumerator
                .split_once('=')
                .unwrap_or_else(|| panic!("engine.h leaves {} without a written value", enumerator));
            add(name.trim(), number(value, name.trim()));
        }
        from = close;
    }
    let mut other_macros = Vec::new();
    for line in text.lines() {
        let mut words = line.trim().splitn(3, char::is_whitespace);
        if words.next() != Some("#define") {
            continue;
        }
        let name = words.next().unwrap_or("");
        let value = words.next().unwrap_or("").trim();
        if value.starts_with(|c: char| c.is_ascii_digit()) {
            add(name, number(value, name));
        } else {
            other_macros.push(name.to_string());
        }
    }
    let mut rest = text.as_str();
    while let Some(start) = rest.find("GLOSSMARK_") {
        let end = rest[start..]
            .find(|c: char| !is_word(c))
            .map_or(rest.len(), |n| start + n);
        let name = &rest[start..end];
        assert!(
            constants.contains_key(name) || other_macros.iter().any(|m| m == name),
            "engine.h names {}, which is neither an enumerator nor a #define",
            name
        );
        rest = &rest[end..];
    }
    constants
}

#[test]
fn every_constant_of_engine_h_is_the_bridges() {
    assert_eq!(header_constants(ENGINE_H), bridge_constants());
}

#[test]
#[should_panic(expected = "glossmark engine returned text that is not UTF-8")]
fn the_answers_text_must_be_utf8() {
    utf8(b"ok \xF8\x90\x80\x80");
}
