let s = r#"a "quoted" b"#; let b = br"x"; let c = c"y\n"; let d = b'\x7f';
let n = 1.0e5f64 + 0x1F_u8 + 1..=2 + 1.foo + 2. + 3e-2 + 0b1010i8 + 0o7;
let ch = ['x', '\u{1F600}', '\'', '"', '\\'];
let l: &'static str = "line\
    continued";
