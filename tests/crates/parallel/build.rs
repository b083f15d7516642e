//! Writes `$OUT_DIR/types.rs`: a few hundred types of every shape that
//! derive `Display`, and `cases()`, which pairs the `to_string()` of a value
//! of each with the text that it must print. The expected texts are
//! formatted here with the same formatting options, so a wrong expansion
//! shows up as a mismatch rather than only as a difference between builds.

use std::env;
use std::fmt::Write as _;
use std::fs;
use std::path::PathBuf;

const TYPES: usize = 400;

/// The generated source: item definitions, and the body of `cases()`.
#[derive(Default)]
struct Source {
    items: String,
    cases: String,
    display_checks: String,
}

impl Source {
    fn item(&mut self, text: &str) {
        self.items.push_str(text);
        self.items.push('\n');
    }

    /// A value whose `to_string()` must equal `expected`.
    fn case(&mut self, value: &str, expected: &str) {
        let _ = writeln!(
            self.cases,
            "        ({}.to_string(), {:?}),",
            value, expected
        );
    }

    /// A type that no value can have: only its implementation is checked.
    fn uninhabited(&mut self, ty: &str) {
        let _ = writeln!(self.display_checks, "    assert_display::<{}>();", ty);
    }
}

type Shape = fn(usize, &mut Source);

const SHAPES: [Shape; 16] = [
    named_struct,
    tuple_struct,
    unit_struct,
    generic_struct,
    borrowing_struct,
    where_clause_struct,
    enum_of_every_variant,
    prefixed_enum,
    overridden_struct,
    raw_override,
    extra_doc_lines,
    block_doc_comment,
    generic_enum,
    empty_enums,
    quoted_text,
    unsized_parameter,
];

fn named_struct(i: usize, out: &mut Source) {
    let (name, count) = (format!("n{}", i), i * 7);
    out.item(&format!(
        "/// item {i}: {{name}} has {{count:>5}} units\n#[derive(Display)]\npub struct Named{i} {{ name: &'static str, count: usize }}"
    ));
    out.case(
        &format!("Named{i} {{ name: {:?}, count: {} }}", name, count),
        &format!("item {i}: {} has {:>5} units", name, count),
    );
}

fn tuple_struct(i: usize, out: &mut Source) {
    let (text, number, ratio) = (format!("t{}", i), i * 3, i as f64 / 7.0);
    out.item(&format!(
        "/// tuple {i}: {{0:?}} / {{1:#x}} / {{2:.2}}\n#[derive(Display)]\npub struct Tuple{i}(&'static str, usize, f64);"
    ));
    out.case(
        &format!("Tuple{i}({:?}, {}, {:?})", text, number, ratio),
        &format!("tuple {i}: {:?} / {:#x} / {:.2}", text, number, ratio),
    );
}

fn unit_struct(i: usize, out: &mut Source) {
    out.item(&format!(
        "/// unit {i} with {{{{braces}}}}\n#[derive(Display)]\npub struct Unit{i};"
    ));
    out.case(&format!("Unit{i}"), &format!("unit {i} with {{braces}}"));
}

fn generic_struct(i: usize, out: &mut Source) {
    out.item(&format!(
        "/// gen {i}: <{{value:<6}}|{{other:>4}}>\n#[derive(Display)]\npub struct Gen{i}<T> {{ value: T, other: T }}"
    ));
    if i % 2 == 0 {
        out.case(
            &format!("Gen{i} {{ value: {i}u32, other: 7 }}"),
            &format!("gen {i}: <{:<6}|{:>4}>", i, 7),
        );
    } else {
        out.case(
            &format!("Gen{i} {{ value: \"v\", other: \"o\" }}"),
            &format!("gen {i}: <{:<6}|{:>4}>", "v", "o"),
        );
    }
}

fn borrowing_struct(i: usize, out: &mut Source) {
    let items = [i, i + 1, i + 2];
    out.item(&format!(
        "/// {{label}} {i}: {{items:?}}\n#[derive(Display)]\n\
         pub struct Window{i}<'a, T: ::core::fmt::Debug, const N: usize> {{ items: &'a [T; N], label: &'a str }}"
    ));
    out.case(
        &format!("Window{i} {{ items: &{:?}, label: \"window\" }}", items),
        &format!("window {i}: {:?}", items),
    );
}

fn where_clause_struct(i: usize, out: &mut Source) {
    out.item(&format!(
        "/// where {i}: {{a:?}} then {{b}}\n#[derive(Display)]\n\
         pub struct Where{i}<A, B> where A: Clone + ::core::fmt::Debug, {{ a: A, b: B }}"
    ));
    out.case(
        &format!("Where{i} {{ a: 'x', b: {i}.5 }}"),
        &format!("where {i}: {:?} then {}", 'x', i as f64 + 0.5),
    );
}

fn enum_of_every_variant(i: usize, out: &mut Source) {
    out.item(&format!(
        "/// The enum's own comment is not read.\n///\n/// It may have several lines.\n#[derive(Display)]\npub enum Every{i} {{\n\
         /// unit {i}\nUnit,\n\
         /// pair {{0}} and {{1:?}}\nPair(usize, char),\n\
         /// named {{x:+}} {{y:^5}}\nNamed {{ x: i64, y: &'static str }},\n\
         /// braces {i}\nBraces {{}},\n\
         /// parens {i}\nParens(),\n\
         /// twice {{0}}{{0}}\nTwice(u8),\n}}"
    ));
    let x = i as i64 - 200;
    out.case(&format!("Every{i}::Unit"), &format!("unit {i}"));
    out.case(
        &format!("Every{i}::Pair({i}, 'q')"),
        &format!("pair {i} and {:?}", 'q'),
    );
    out.case(
        &format!("Every{i}::Named {{ x: {x}, y: \"ab\" }}"),
        &format!("named {:+} {:^5}", x, "ab"),
    );
    out.case(&format!("Every{i}::Braces {{}}"), &format!("braces {i}"));
    out.case(&format!("Every{i}::Parens()"), &format!("parens {i}"));
    out.case(&format!("Every{i}::Twice(4)"), "twice 44");
}

fn prefixed_enum(i: usize, out: &mut Source) {
    out.item(&format!(
        "/// prefix {i}\n#[derive(Display)]\n#[prefix_enum_doc_attributes]\npub enum Prefixed{i} {{\n\
         /// a {{0:03}}\nA(u8),\n/// b\nB,\n}}"
    ));
    out.case(
        &format!("Prefixed{i}::A({})", i % 100),
        &format!("prefix {i}: a {:03}", i % 100),
    );
    out.case(&format!("Prefixed{i}::B"), &format!("prefix {i}: b"));
}

fn overridden_struct(i: usize, out: &mut Source) {
    out.item(&format!(
        "/// Documentation of type {i}.\n///\n/// The override is the message.\n#[derive(Display)]\n\
         #[glossmark(\"override {i}: {{code:#06x}}\")]\npub struct Override{i} {{ code: u16 }}"
    ));
    out.case(
        &format!("Override{i} {{ code: {} }}", i % 4096),
        &format!("override {i}: {:#06x}", i % 4096),
    );
}

fn raw_override(i: usize, out: &mut Source) {
    out.item(&format!(
        "/// Documentation only.\n#[derive(Display)]\n#[glossmark(r\"raw {i} \\n {{0}}\")]\npub struct RawOverride{i}(usize);"
    ));
    out.case(&format!("RawOverride{i}(42)"), &format!("raw {i} \\n 42"));
}

fn extra_doc_lines(i: usize, out: &mut Source) {
    out.item(&format!(
        "/// first {{0}} of {i}\n/// a second line that is only documentation\n#[derive(Display)]\n\
         #[ignore_extra_doc_attributes]\npub struct Extra{i}(u64);"
    ));
    out.case(
        &format!("Extra{i}({})", i * 11),
        &format!("first {} of {i}", i * 11),
    );
}

fn block_doc_comment(i: usize, out: &mut Source) {
    out.item(&format!(
        "/**\n * block {i}\n *   ** {{0}}\n */\n#[derive(Display)]\npub struct Block{i}(i32);"
    ));
    out.case(&format!("Block{i}(-{i})"), &format!("block {i}\n** -{i}"));
}

fn generic_enum(i: usize, out: &mut Source) {
    out.item(&format!(
        "/// Generic over both sides.\n#[derive(Display)]\n#[ignore_extra_doc_attributes]\n\
         pub enum Either{i}<'a, L, R: ::core::fmt::Debug> {{\n\
         /// left {{0}}\n/// (documentation)\nLeft(&'a L),\n\
         #[glossmark(\"right {{0:?}} {i}\")]\nRight(R),\n}}"
    ));
    out.case(
        &format!("Either{i}::<u32, ()>::Left(&{i})"),
        &format!("left {i}"),
    );
    out.case(
        &format!("Either{i}::<u32, &str>::Right(\"r\")"),
        &format!("right {:?} {i}", "r"),
    );
}

fn empty_enums(i: usize, out: &mut Source) {
    out.item(&format!(
        "/// never {i}\n#[derive(Display)]\npub enum Never{i} {{}}"
    ));
    out.item(&format!(
        "#[derive(Display)]\n#[prefix_enum_doc_attributes]\npub enum NeverPrefixed{i} {{}}"
    ));
    out.uninhabited(&format!("Never{i}"));
    out.uninhabited(&format!("NeverPrefixed{i}"));
}

fn quoted_text(i: usize, out: &mut Source) {
    out.item(&format!(
        "/// say \"{{0}}\" — ünïcødé {i} \\t {{{{ {{1}} }}}} {{1}}{{1}}\n#[derive(Display)]\npub struct Quoted{i}(char, &'static str);"
    ));
    out.case(
        &format!("Quoted{i}('{}', \"s\")", (b'a' + (i % 26) as u8) as char),
        &format!(
            "say \"{}\" — ünïcødé {i} \\t {{ s }} ss",
            (b'a' + (i % 26) as u8) as char
        ),
    );
}

fn unsized_parameter(i: usize, out: &mut Source) {
    out.item(&format!(
        "/// ref {i}: [{{0:>8}}]\n#[derive(Display)]\npub struct Ref{i}<'a, T: ?Sized + ::core::fmt::Display>(&'a T);"
    ));
    out.case(
        &format!("Ref{i}::<str>(\"abc\")"),
        &format!("ref {i}: [{:>8}]", "abc"),
    );
}

fn main() {
    let mut source = Source::default();
    for i in 0..TYPES {
        SHAPES[i % SHAPES.len()](i, &mut source);
    }
    let mut text = String::from("// Generated by build.rs.\n\nuse glossmark::Display;\n\n");
    text.push_str(&source.items);
    text.push_str("\nfn assert_display<T: ::core::fmt::Display + ?Sized>() {}\n\n");
    text.push_str(
        "/// Checks at compile time that the types without values implement `Display`.\n",
    );
    text.push_str("pub fn check_uninhabited() {\n");
    text.push_str(&source.display_checks);
    text.push_str("}\n\n/// Every value's printed text, with the text it must print.\n");
    text.push_str("pub fn cases() -> Vec<(String, &'static str)> {\n    vec![\n");
    text.push_str(&source.cases);
    text.push_str("    ]\n}\n");
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    fs::write(out_dir.join("types.rs"), text).expect("write types.rs");
    println!("cargo:rerun-if-changed=build.rs");
}
