//! Compiles every fixture under `tests/ui/` with rustc against the built
//! derive and compares what rustc reports with what the fixture expects.
//!
//! A fixture starts with directive comments:
//!
//! - `//@ error: <message>`: rustc must fail with exactly one error whose
//!   message line is this text, or, with `//@ also-error: <message>` lines,
//!   with that error first and then one error for each of those, in order;
//! - `//@ at: <line>:<column>`: where the primary span of that error starts,
//!   and `//@ to: <line>:<column>` where it ends (1-based lines and columns,
//!   the end column one past the last character, as rustc counts them);
//! - `//@ help: <text>`: a help note of that error (an aborted derive shows
//!   its message as the help `message: ...`);
//! - `//@ note: <text>`: any further text that must appear in the output;
//! - `//@ run-pass`: instead of failing, the fixture must compile as a
//!   program without warnings and run successfully;
//! - `//@ edition: <year> [<year>...]` (default 2021): the fixture is
//!   checked once under each edition (an edition the compiler does not know
//!   yet is skipped), and `//@ crate-type: lib`;
//! - `//@ min-rustc: 1.NN`: the fixture needs at least this compiler (a newer
//!   edition, or rustc's own wording or format-string rules of that release)
//!   and is skipped, with a line saying so, on older ones; `//@ max-rustc:
//!   1.NN`, the same for newer ones (rustc's wording of that release).
//!
//! The README's examples that must fail to compile are checked the same
//! way: where the README shows rustc's output after one, the error, its
//! place and its help notes must be what rustc reports.
//!
//! rustc is `$RUSTC` when set, else `rustc` from `PATH`; it must be the
//! compiler that built this test.

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;

#[derive(Default, Debug)]
struct Fixture {
    path: PathBuf,
    error: Option<String>,
    also_errors: Vec<String>,
    at: Option<String>,
    to: Option<String>,
    helps: Vec<String>,
    notes: Vec<String>,
    run_pass: bool,
    editions: Vec<String>,
    crate_type: Option<String>,
    min_rustc: Option<(u32, u32)>,
    max_rustc: Option<(u32, u32)>,
}

fn read_fixture(path: &Path) -> Fixture {
    let source = fs::read_to_string(path).unwrap_or_else(|e| panic!("read {}: {}", path.display(), e));
    let mut fixture = Fixture {
        path: path.to_path_buf(),
        editions: vec!["2021".to_string()],
        ..Fixture::default()
    };
    for line in source.lines() {
        let directive = match line.trim_start().strip_prefix("//@ ") {
            Some(d) => d,
            None => continue,
        };
        let (key, value) = match directive.find(':') {
            Some(i) => (directive[..i].trim(), directive[i + 1..].trim().to_string()),
            None => (directive.trim(), String::new()),
        };
        match key {
            "error" => fixture.error = Some(value),
            "also-error" => fixture.also_errors.push(value),
            "at" => fixture.at = Some(value),
            "to" => fixture.to = Some(value),
            "help" => fixture.helps.push(value),
            "note" => fixture.notes.push(value),
            "run-pass" => fixture.run_pass = true,
            "edition" => fixture.editions = value.split_whitespace().map(str::to_string).collect(),
            "crate-type" => fixture.crate_type = Some(value),
            "min-rustc" => {
                fixture.min_rustc =
                    Some(parse_version(&value).unwrap_or_else(|| panic!("{}: bad min-rustc", path.display())))
            }
            "max-rustc" => {
                fixture.max_rustc =
                    Some(parse_version(&value).unwrap_or_else(|| panic!("{}: bad max-rustc", path.display())))
            }
            other => panic!("{}: unknown directive {:?}", path.display(), other),
        }
    }
    assert!(
        fixture.run_pass != fixture.error.is_some(),
        "{}: a fixture needs exactly one of `//@ error:` and `//@ run-pass`",
        path.display()
    );
    fixture
}

/// The proc-macro library that cargo built for this test run.
///
/// Cargo says nowhere where that library is: `CARGO_BIN_EXE_<name>` exists
/// for binaries only, and no variable it sets for integration tests (with
/// cargo 1.63 as with today's) names a library of the package. So it is
/// found beside this test binary, in the `deps` directory that cargo put
/// both in, as `libglossmark-<hash>.so` (`.dylib`, or `glossmark-<hash>.dll`).
/// That directory often holds several: `cargo build`, `cargo test`, clippy or
/// another toolchain each leave their own hash there. The one this run uses
/// is the newest that is not newer than this binary: cargo links the test
/// after the library it depends on and relinks it whenever that library is
/// rebuilt, so a library written later (by another command) cannot be it.
/// Taking the newest of all, whatever its age, would load one that a later
/// `cargo +nightly build` left, which this rustc cannot read.
fn built_macro() -> PathBuf {
    let exe = env::current_exe().expect("current_exe");
    let deps = exe.parent().expect("deps dir");
    let modified = |path: &Path| fs::metadata(path).and_then(|m| m.modified()).expect("mtime");
    let built = modified(&exe);
    let mut best: Option<(std::time::SystemTime, PathBuf)> = None;
    for entry in fs::read_dir(deps).expect("read deps dir") {
        let path = entry.expect("entry").path();
        let name = path.file_name().and_then(|n| n.to_str()).unwrap_or("");
        let is_macro = (name.starts_with("libglossmark-") || name.starts_with("glossmark-"))
            && (name.ends_with(".so") || name.ends_with(".dylib") || name.ends_with(".dll"));
        if !is_macro {
            continue;
        }
        let time = modified(&path);
        if time <= built && best.as_ref().map_or(true, |(t, _)| time > *t) {
            best = Some((time, path));
        }
    }
    best.map(|(_, p)| p)
        .unwrap_or_else(|| panic!("no glossmark macro in {} older than this test binary", deps.display()))
}

/// `1.63` or `1.63.0` as (1, 63).
fn parse_version(text: &str) -> Option<(u32, u32)> {
    let mut parts = text.trim().split('.');
    let major = parts.next()?.parse().ok()?;
    let minor = parts.next()?.parse().ok()?;
    Some((major, minor))
}

/// The version of the compiler the fixtures run with, from `rustc -V`
/// ("rustc 1.95.0 (...)").
fn rustc_version() -> (u32, u32) {
    let output = rustc().arg("-V").output().expect("run rustc -V");
    let text = String::from_utf8_lossy(&output.stdout).into_owned();
    text.split_whitespace()
        .nth(1)
        .and_then(|v| parse_version(v.split('-').next().unwrap_or(v)))
        .unwrap_or_else(|| panic!("cannot read the version in {:?}", text))
}

fn rustc() -> Command {
    Command::new(env::var_os("RUSTC").unwrap_or_else(|| "rustc".into()))
}

struct Outcome {
    success: bool,
    stderr: String,
}

/// The first rustc release that knows `edition`.
fn edition_min_rustc(edition: &str) -> (u32, u32) {
    match edition {
        "2015" => (1, 0),
        "2018" => (1, 31),
        "2021" => (1, 56),
        "2024" => (1, 85),
        other => panic!("unknown edition {:?}", other),
    }
}

fn compile(fixture: &Fixture, edition: &str, out_dir: &Path) -> Outcome {
    let lib = built_macro();
    let deps = lib.parent().expect("deps dir").to_path_buf();
    let crate_type = fixture.crate_type.clone().unwrap_or_else(|| "bin".to_string());
    let name = fixture
        .path
        .file_stem()
        .and_then(|s| s.to_str())
        .expect("stem")
        .replace('-', "_");
    let output = rustc()
        .arg("--edition")
        .arg(edition)
        .arg("--crate-type")
        .arg(&crate_type)
        .arg("--crate-name")
        .arg(&name)
        .arg("--extern")
        .arg(format!("glossmark={}", lib.display()))
        .arg("-L")
        .arg(format!("dependency={}", deps.display()))
        .arg("--color=never")
        .arg(if fixture.run_pass {
            "--error-format=human"
        } else {
            "--error-format=json"
        })
        .arg("--out-dir")
        .arg(out_dir)
        .arg(&fixture.path)
        .env("CARGO_TERM_COLOR", "never")
        .output()
        .expect("run rustc");
    Outcome {
        success: output.status.success(),
        stderr: String::from_utf8_lossy(&output.stderr).into_owned(),
    }
}

/// A JSON value, enough to read rustc's `--error-format=json` diagnostics.
#[derive(Debug, Clone)]
enum Json {
    Null,
    Bool(bool),
    Number(f64),
    Str(String),
    Array(Vec<Json>),
    Object(Vec<(String, Json)>),
}

impl Json {
    fn get(&self, key: &str) -> &Json {
        match self {
            Json::Object(fields) => fields.iter().find(|(k, _)| k == key).map_or(&Json::Null, |(_, v)| v),
            _ => &Json::Null,
        }
    }
    fn str(&self) -> &str {
        match self {
            Json::Str(s) => s,
            _ => "",
        }
    }
    fn items(&self) -> &[Json] {
        match self {
            Json::Array(items) => items,
            _ => &[],
        }
    }
    fn number(&self) -> f64 {
        match self {
            Json::Number(n) => *n,
            _ => -1.0,
        }
    }
    fn truthy(&self) -> bool {
        matches!(self, Json::Bool(true))
    }
}

struct JsonParser<'a> {
    bytes: &'a [u8],
    pos: usize,
}

impl<'a> JsonParser<'a> {
    fn parse(text: &'a str) -> Option<Json> {
        let mut p = JsonParser {
            bytes: text.as_bytes(),
            pos: 0,
        };
        let value = p.value()?;
        p.skip_ws();
        if p.pos == p.bytes.len() {
            Some(value)
        } else {
            None
        }
    }
    fn skip_ws(&mut self) {
        while self.pos < self.bytes.len() && (self.bytes[self.pos] as char).is_ascii_whitespace() {
            self.pos += 1;
        }
    }
    fn eat(&mut self, b: u8) -> Option<()> {
        self.skip_ws();
        if self.bytes.get(self.pos) == Some(&b) {
            self.pos += 1;
            Some(())
        } else {
            None
        }
    }
    fn value(&mut self) -> Option<Json> {
        self.skip_ws();
        match *self.bytes.get(self.pos)? {
            b'{' => {
                self.pos += 1;
                let mut fields = Vec::new();
                if self.eat(b'}').is_some() {
                    return Some(Json::Object(fields));
                }
                loop {
                    self.skip_ws();
                    let key = self.string()?;
                    self.eat(b':')?;
                    fields.push((key, self.value()?));
                    if self.eat(b',').is_none() {
                        self.eat(b'}')?;
                        return Some(Json::Object(fields));
                    }
                }
            }
            b'[' => {
                self.pos += 1;
                let mut items = Vec::new();
                if self.eat(b']').is_some() {
                    return Some(Json::Array(items));
                }
                loop {
                    items.push(self.value()?);
                    if self.eat(b',').is_none() {
                        self.eat(b']')?;
                        return Some(Json::Array(items));
                    }
                }
            }
            b'"' => self.string().map(Json::Str),
            b't' => self.word("true", Json::Bool(true)),
            b'f' => self.word("false", Json::Bool(false)),
            b'n' => self.word("null", Json::Null),
            _ => {
                let start = self.pos;
                while self.pos < self.bytes.len() && b"+-.eE0123456789".contains(&self.bytes[self.pos]) {
                    self.pos += 1;
                }
                std::str::from_utf8(&self.bytes[start..self.pos])
                    .ok()?
                    .parse()
                    .ok()
                    .map(Json::Number)
            }
        }
    }
    fn word(&mut self, word: &str, value: Json) -> Option<Json> {
        if self.bytes[self.pos..].starts_with(word.as_bytes()) {
            self.pos += word.len();
            Some(value)
        } else {
            None
        }
    }
    fn hex4(&mut self) -> Option<u32> {
        let digits = std::str::from_utf8(self.bytes.get(self.pos..self.pos + 4)?).ok()?;
        self.pos += 4;
        u32::from_str_radix(digits, 16).ok()
    }
    fn string(&mut self) -> Option<String> {
        if self.bytes.get(self.pos) != Some(&b'"') {
            return None;
        }
        self.pos += 1;
        let mut out = Vec::new();
        loop {
            let b = *self.bytes.get(self.pos)?;
            self.pos += 1;
            match b {
                b'"' => return String::from_utf8(out).ok(),
                b'\\' => {
                    let e = *self.bytes.get(self.pos)?;
                    self.pos += 1;
                    let c = match e {
                        b'n' => '\n',
                        b't' => '\t',
                        b'r' => '\r',
                        b'b' => '\u{8}',
                        b'f' => '\u{c}',
                        b'u' => {
                            let mut code = self.hex4()?;
                            if (0xD800..0xDC00).contains(&code) && self.bytes[self.pos..].starts_with(b"\\u") {
                                self.pos += 2;
                                let low = self.hex4()?;
                                code = 0x10000 + ((code - 0xD800) << 10) + (low.checked_sub(0xDC00)?);
                            }
                            char::from_u32(code)?
                        }
                        other => other as char,
                    };
                    let mut buf = [0u8; 4];
                    out.extend_from_slice(c.encode_utf8(&mut buf).as_bytes());
                }
                _ => out.push(b),
            }
        }
    }
}

/// One error as rustc reported it.
struct Reported {
    message: String,
    /// `line:col` of the start and the end of the primary span.
    start: String,
    end: String,
    helps: Vec<String>,
}

fn errors_of(stderr: &str) -> Vec<Reported> {
    let mut errors = Vec::new();
    for line in stderr.lines() {
        let diagnostic = match JsonParser::parse(line) {
            Some(d) => d,
            None => continue,
        };
        if diagnostic.get("level").str() != "error" || diagnostic.get("message").str().starts_with("aborting due to") {
            continue;
        }
        let primary = diagnostic
            .get("spans")
            .items()
            .iter()
            .find(|s| s.get("is_primary").truthy())
            .cloned();
        let position = |line: &str, column: &str| match &primary {
            Some(span) => format!("{}:{}", span.get(line).number(), span.get(column).number()),
            None => String::new(),
        };
        errors.push(Reported {
            message: diagnostic.get("message").str().to_string(),
            start: position("line_start", "column_start"),
            end: position("line_end", "column_end"),
            helps: diagnostic
                .get("children")
                .items()
                .iter()
                .filter(|c| c.get("level").str() == "help")
                .map(|c| c.get("message").str().to_string())
                .collect(),
        });
    }
    errors
}

fn check_failure(fixture: &Fixture, outcome: &Outcome) -> Result<(), String> {
    if outcome.success {
        return Err("compiled, but was expected to fail".to_string());
    }
    let errors = errors_of(&outcome.stderr);
    if errors.len() != 1 + fixture.also_errors.len() {
        return Err(format!(
            "expected exactly {} error(s), rustc reported {}",
            1 + fixture.also_errors.len(),
            errors.len()
        ));
    }
    for (expected, error) in fixture.also_errors.iter().zip(&errors[1..]) {
        if &error.message != expected {
            return Err(format!(
                "expected a further error {:?}, got {:?}",
                expected, error.message
            ));
        }
    }
    let error = &errors[0];
    let expected = fixture.error.as_deref().unwrap_or("");
    if error.message != expected {
        return Err(format!("expected error {:?}, got {:?}", expected, error.message));
    }
    if let Some(at) = &fixture.at {
        if &error.start != at {
            return Err(format!("expected the error at {}, got {}", at, error.start));
        }
    }
    if let Some(to) = &fixture.to {
        if &error.end != to {
            return Err(format!("expected the error to end at {}, got {}", to, error.end));
        }
    }
    for help in &fixture.helps {
        if !error.helps.iter().any(|h| h == help) {
            return Err(format!("missing help {:?} (got {:?})", help, error.helps));
        }
    }
    for note in &fixture.notes {
        if !outcome.stderr.contains(note.as_str()) {
            return Err(format!("missing {:?}", note));
        }
    }
    Ok(())
}

fn check_run_pass(fixture: &Fixture, outcome: &Outcome, out_dir: &Path) -> Result<(), String> {
    if !outcome.success {
        return Err("failed to compile".to_string());
    }
    if outcome.stderr.contains("warning") {
        return Err("compiled with warnings".to_string());
    }
    if fixture.crate_type.as_deref().map_or(false, |t| t != "bin") {
        return Ok(());
    }
    let name = fixture
        .path
        .file_stem()
        .and_then(|s| s.to_str())
        .expect("stem")
        .replace('-', "_");
    let program = out_dir.join(format!("{}{}", name, env::consts::EXE_SUFFIX));
    let run = Command::new(&program)
        .output()
        .map_err(|e| format!("run {}: {}", program.display(), e))?;
    if !run.status.success() {
        return Err(format!(
            "the program failed:\n{}{}",
            String::from_utf8_lossy(&run.stdout),
            String::from_utf8_lossy(&run.stderr)
        ));
    }
    Ok(())
}

#[test]
fn fixtures_report_what_they_expect() {
    let manifest_dir = PathBuf::from(env!("CARGO_MANIFEST_DIR"));
    env::set_current_dir(&manifest_dir).expect("chdir");
    let mut paths: Vec<PathBuf> = fs::read_dir("tests/ui")
        .expect("read tests/ui")
        .map(|e| e.expect("entry").path())
        .filter(|p| p.extension().map_or(false, |e| e == "rs"))
        .map(|p| Path::new("tests/ui").join(p.file_name().expect("name")))
        .collect();
    paths.sort();
    assert!(!paths.is_empty(), "no fixtures in tests/ui");
    let out_dir = env::temp_dir().join(format!("glossmark-ui-{}", std::process::id()));
    fs::create_dir_all(&out_dir).expect("create out dir");
    let mut failures = Vec::new();
    let version = rustc_version();
    for path in &paths {
        let fixture = read_fixture(path);
        if let Some(min) = fixture.min_rustc {
            if version < min {
                println!("skip {} (needs rustc {}.{})", path.display(), min.0, min.1);
                continue;
            }
        }
        if let Some(max) = fixture.max_rustc {
            if version > max {
                println!("skip {} (for rustc {}.{} and older)", path.display(), max.0, max.1);
                continue;
            }
        }
        for edition in &fixture.editions {
            let name = format!("{} (edition {})", path.display(), edition);
            let min = edition_min_rustc(edition);
            if version < min {
                println!("skip {} (needs rustc {}.{})", name, min.0, min.1);
                continue;
            }
            let outcome = compile(&fixture, edition, &out_dir);
            let verdict = if fixture.run_pass {
                check_run_pass(&fixture, &outcome, &out_dir)
            } else {
                check_failure(&fixture, &outcome)
            };
            match verdict {
                Ok(()) => println!("ok   {}", name),
                Err(why) => {
                    println!("FAIL {}: {}", name, why);
                    failures.push(format!("{}: {}\n--- rustc said:\n{}", name, why, outcome.stderr));
                }
            }
        }
    }
    let _ = fs::remove_dir_all(&out_dir);
    assert!(
        failures.is_empty(),
        "{} of {} fixtures failed:\n\n{}",
        failures.len(),
        paths.len(),
        failures.join("\n")
    );
}

/// An example in README.md that must fail to compile (a `rust,compile_fail`
/// block), with the compiler output that the README shows right after it,
/// if any.
struct ReadmeError {
    /// The README's line of the block's opening fence.
    line: usize,
    source: String,
    /// The lines of the `text` block that follows the example.
    shown: Option<Vec<String>>,
    /// From a `<!-- min-rustc: 1.NN -->` line right above the block.
    min_rustc: Option<(u32, u32)>,
}

fn readme_errors(readme: &str) -> Vec<ReadmeError> {
    let lines: Vec<&str> = readme.lines().collect();
    let closing = |open: usize| {
        (open + 1..lines.len())
            .find(|&i| lines[i] == "```")
            .unwrap_or_else(|| panic!("README.md:{}: block without a closing fence", open + 1))
    };
    let mut found = Vec::new();
    let mut i = 0;
    while i < lines.len() {
        let info = match lines[i].strip_prefix("```") {
            Some(info) => info,
            None => {
                i += 1;
                continue;
            }
        };
        let end = closing(i);
        let mut attributes = info.split(',');
        if attributes.next() == Some("rust") && attributes.any(|a| a == "compile_fail") {
            let min_rustc = i
                .checked_sub(1)
                .and_then(|above| lines[above].strip_prefix("<!-- min-rustc: "))
                .and_then(|rest| rest.strip_suffix(" -->"))
                .and_then(parse_version);
            let mut next = end + 1;
            while next < lines.len() && lines[next].trim().is_empty() {
                next += 1;
            }
            let shown = if next < lines.len() && lines[next] == "```text" {
                Some(lines[next + 1..closing(next)].iter().map(|l| l.to_string()).collect())
            } else {
                None
            };
            found.push(ReadmeError {
                line: i + 1,
                source: lines[i + 1..end].join("\n") + "\n",
                shown,
                min_rustc,
            });
        }
        i = end + 1;
    }
    found
}

/// What the README shows rustc reporting: the message of the `error` line,
/// the `--> src/lib.rs:LINE:COLUMN` of its primary span, and its help notes.
fn expect_shown(fixture: &mut Fixture, shown: &[String]) {
    for line in shown {
        let line = line.trim_start();
        if fixture.error.is_none() {
            let rest = line.strip_prefix("error").unwrap_or("");
            let message = if rest.starts_with('[') {
                rest.find("]: ").map(|i| &rest[i + 3..])
            } else {
                rest.strip_prefix(": ")
            };
            fixture.error = message.map(str::to_string);
        } else if let Some(at) = line.strip_prefix("--> src/lib.rs:") {
            fixture.at = Some(at.to_string());
        } else if let Some(help) = line.strip_prefix("= help: ") {
            fixture.helps.push(help.to_string());
        }
    }
}

/// The README's examples that must fail to compile are doctests, which pass
/// whatever the error is. Where the README shows the error, this checks that
/// it is the one rustc reports, at the place shown.
#[test]
fn readme_errors_are_what_rustc_reports() {
    let manifest_dir = PathBuf::from(env!("CARGO_MANIFEST_DIR"));
    let readme = fs::read_to_string(manifest_dir.join("README.md")).expect("read README.md");
    let examples = readme_errors(&readme);
    assert!(
        examples.iter().any(|e| e.shown.is_some()),
        "README.md shows no error after a compile_fail example"
    );
    let out_dir = env::temp_dir().join(format!("glossmark-readme-{}", std::process::id()));
    fs::create_dir_all(&out_dir).expect("create out dir");
    let version = rustc_version();
    let mut failures = Vec::new();
    for example in &examples {
        let shown = match &example.shown {
            Some(shown) => shown,
            None => continue,
        };
        let name = format!("README.md:{}", example.line);
        if let Some(min) = example.min_rustc {
            if version < min {
                println!("skip {} (needs rustc {}.{})", name, min.0, min.1);
                continue;
            }
        }
        let path = out_dir.join(format!("readme_{}.rs", example.line));
        fs::write(&path, &example.source).expect("write the example");
        let mut fixture = Fixture {
            path,
            crate_type: Some("lib".to_string()),
            ..Fixture::default()
        };
        expect_shown(&mut fixture, shown);
        assert!(
            fixture.error.is_some(),
            "{}: the text after the example shows no error line",
            name
        );
        let outcome = compile(&fixture, "2021", &out_dir);
        match check_failure(&fixture, &outcome) {
            Ok(()) => println!("ok   {}", name),
            Err(why) => {
                println!("FAIL {}: {}", name, why);
                failures.push(format!("{}: {}\n--- rustc said:\n{}", name, why, outcome.stderr));
            }
        }
    }
    let _ = fs::remove_dir_all(&out_dir);
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}
