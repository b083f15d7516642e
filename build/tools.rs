//! What cargo tells the build script, and the tools it names: the
//! environment read once into `Build`, the convention's lookup of `CXX`,
//! `AR` and the like, compiler wrappers, and the few text and message
//! helpers the other modules share.
//!
//! What rustc spends on this script is mostly the generic standard-library
//! code it instantiates, so the script sticks to a few concrete types (every
//! path and computed argument is an `OsString`, every literal one a `&str`),
//! does by hand the few string searches it needs, and never drops a
//! `Command`, a `Child` or an `io::Error`: their drop glue (the command's
//! environment map, the child's pipes, the error's boxed payload) would be
//! compiled here for a process that ends moments later anyway. They are held
//! in `ManuallyDrop` (CONTRIBUTING.md, "Keeping the build cheap").

use std::env;
use std::ffi::OsString;
use std::io;
use std::mem::ManuallyDrop;
use std::process::{exit, Child, Command};

/// What cargo says about this build, read once.
pub struct Build {
    pub root: OsString,
    pub out_dir: OsString,
    /// The triple the proc-macro is built for: the host's.
    pub target: String,
    /// The target's system: only the other systems' choices read it, a
    /// Windows host being always Windows.
    #[cfg(not(windows))]
    pub os: String,
    /// The target's environment (msvc, gnu) and features (crt-static):
    /// only the Windows code reads them.
    #[cfg(windows)]
    pub env: String,
    pub arch: String,
    pub vendor: String,
    #[cfg(windows)]
    pub features: String,
    /// `OPT_LEVEL`, empty when unset.
    pub opt_level: String,
    /// Whether the profile asks for debug info at all: cargo does not say
    /// how much.
    pub debug: bool,
    pub jobs: String,
}

impl Build {
    pub fn from_env() -> Build {
        Build {
            root: var("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"),
            out_dir: var("OUT_DIR").expect("OUT_DIR"),
            target: string_var("TARGET"),
            #[cfg(not(windows))]
            os: string_var("CARGO_CFG_TARGET_OS"),
            #[cfg(windows)]
            env: string_var("CARGO_CFG_TARGET_ENV"),
            arch: string_var("CARGO_CFG_TARGET_ARCH"),
            vendor: string_var("CARGO_CFG_TARGET_VENDOR"),
            #[cfg(windows)]
            features: string_var("CARGO_CFG_TARGET_FEATURE"),
            opt_level: string_var("OPT_LEVEL"),
            debug: !matches!(string_var("DEBUG").as_str(), "" | "false" | "0" | "none"),
            jobs: string_var("NUM_JOBS"),
        }
    }
}

/// A compiler or an archiver: the words of its command, and what the
/// messages say about it.
pub struct Tool {
    /// The name as given (or the default), for messages.
    pub name: OsString,
    /// Where the name came from, for messages.
    pub source: String,
    /// The program and its leading arguments.
    pub words: Vec<OsString>,
    /// A compiler cache from RUSTC_WRAPPER that runs the program.
    pub wrapper: Option<OsString>,
    /// Whether the program takes cl's options; only a Windows host has
    /// such compilers.
    #[cfg(windows)]
    pub cl: bool,
    /// Whether the program is a Clang, which is told the target.
    pub clang: bool,
    /// The environment that Visual Studio's tools need, when found.
    #[cfg(windows)]
    pub environment: Option<crate::windows::Environment>,
}

impl Tool {
    /// The tool that `name` (CXX, AR) names, or `default` with the names
    /// that `lookup` tried.
    pub fn from_env(name: &str, target: &str, default: &str) -> (Tool, Option<String>) {
        match lookup(name, target) {
            (Some(value), source) => (Tool::new(value, source), None),
            (None, tried) => (
                Tool::new(default.into(), default_source("the default", &tried)),
                Some(tried),
            ),
        }
    }

    pub fn new(name: OsString, source: String) -> Tool {
        let words = words_of(&name);
        Tool {
            name,
            source,
            words,
            wrapper: None,
            #[cfg(windows)]
            cl: false,
            clang: false,
            #[cfg(windows)]
            environment: None,
        }
    }

    /// The program's name, without a wrapper that CXX names first.
    pub fn program(&self) -> String {
        text(&self.words[self.names_wrapper() as usize])
    }

    /// Whether the tool's first word is a compiler wrapper, and a program
    /// follows it (`ccache g++`).
    pub fn names_wrapper(&self) -> bool {
        self.words.len() > 1 && is_wrapper(&text(&self.words[0]))
    }

    /// A command that runs the tool, through its wrapper if there is one,
    /// in the environment it needs.
    pub fn command(&self) -> ManuallyDrop<Command> {
        let (program, rest) = match &self.wrapper {
            Some(wrapper) => (wrapper, &self.words[0..self.words.len()]),
            None => (&self.words[0], &self.words[1..self.words.len()]),
        };
        let mut command = ManuallyDrop::new(Command::new(program));
        add_args(&mut command, rest);
        #[cfg(windows)]
        crate::windows::set_environment(&mut command, &self.environment);
        command
    }

    /// The tool's name as the messages show it.
    pub fn quoted(&self) -> String {
        concat(&["\"", &text(&self.name), "\""])
    }

    /// The tool's name and where it came from, for messages.
    pub fn described(&self) -> String {
        concat(&[&self.quoted(), " (", &self.source, ")"])
    }
}

/// Starts `command`, or says why it could not be started.
pub fn spawn(command: &mut Command) -> Result<ManuallyDrop<io::Result<Child>>, String> {
    let child = ManuallyDrop::new(command.spawn());
    match &*child {
        Ok(_) => Ok(child),
        Err(e) => Err(why_not_run(e)),
    }
}

/// Runs `command` to its end: whether it succeeded, with its exit status
/// as text, or why it could not be run.
pub fn run(command: &mut Command) -> Result<(bool, String), String> {
    let status = ManuallyDrop::new(command.status());
    match &*status {
        Ok(status) => Ok((status.success(), display(status))),
        Err(e) => Err(why_not_run(e)),
    }
}

/// Waits for a child that `spawn` started: whether it succeeded.
pub fn succeeded(child: &mut io::Result<Child>) -> bool {
    match child {
        Ok(child) => matches!(&*ManuallyDrop::new(child.wait()), Ok(status) if status.success()),
        Err(_) => false,
    }
}

/// Why a command could not be run, in the system's words ("No such file
/// or directory"): telling `NotFound` apart would compile the table of
/// every error kind into this script. It is shown through a reference, as
/// an `io::Error` itself would bring its drop glue with it.
pub fn why_not_run(e: &io::Error) -> String {
    display(&e)
}

/// Whether a file or directory is at `path`.
pub fn exists(path: &OsString) -> bool {
    ManuallyDrop::new(std::fs::metadata(path)).is_ok()
}

/// Where a tool's name came from when none of the names `lookup` `tried`
/// is set: `origin` ("the default").
pub fn default_source(origin: &str, tried: &str) -> String {
    concat(&[origin, ", since none of", tried, " is set"])
}

/// Compiler wrappers, which CXX may name before the compiler.
const WRAPPERS: &[&str] = &["sccache", "cachepot", "buildcache", "ccache", "distcc", "icecc"];

/// Compiler caches that cache rustc too, so that as RUSTC_WRAPPER they run
/// the C++ compiler as well. ccache, distcc and icecc do not wrap rustc.
const RUSTC_CACHES: &[&str] = &["sccache", "cachepot", "buildcache"];

/// Whether `word`, the first of CXX's words, names a compiler wrapper.
pub fn is_wrapper(word: &str) -> bool {
    names_one_of(word, WRAPPERS)
}

/// Whether a RUSTC_WRAPPER of `value` runs the C++ compiles too.
pub fn caches_compiles(value: &str) -> bool {
    names_one_of(value, RUSTC_CACHES)
}

fn names_one_of(name: &str, names: &[&str]) -> bool {
    for candidate in names {
        if contains(name.as_bytes(), candidate.as_bytes()) {
            return true;
        }
    }
    false
}

/// The compiler cache in RUSTC_WRAPPER, unless CXX names a wrapper of its
/// own: such a cache runs the compiler too.
pub fn rustc_wrapper(compiler: &Tool) -> Option<OsString> {
    cargo("rerun-if-env-changed", "RUSTC_WRAPPER");
    if compiler.names_wrapper() {
        return None;
    }
    match var("RUSTC_WRAPPER") {
        Some(value) if caches_compiles(&text(&value)) => Some(value),
        _ => None,
    }
}

pub fn var(name: &str) -> Option<OsString> {
    env::var_os(name)
}

/// A variable's value as text, empty when unset or not UTF-8.
pub fn string_var(name: &str) -> String {
    match var(name) {
        Some(value) => value.into_string().unwrap_or_default(),
        None => String::new(),
    }
}

/// The engine's include directories, relative to the crate root.
const INCLUDE_DIRS: &[&str] = &["engine/include", "engine/src"];

/// Adds the engine's include directories with the family's `option`.
pub fn add_includes(flags: &mut Vec<OsString>, option: &str, root: &OsString) {
    for dir in INCLUDE_DIRS {
        add(flags, option, "");
        flags.push(join(root, dir));
    }
}

/// `dir/name` as one argument.
pub fn join(dir: &OsString, name: &str) -> OsString {
    let mut path = dir.clone();
    path.push("/");
    path.push(name);
    path
}

/// Looks `name` up the way Rust's C/C++ build convention does, first found
/// wins: `NAME_<target>`, `NAME_<target_with_underscores>`, `HOST_NAME`,
/// `NAME`. The kind is always `HOST`: a proc-macro is built for, and loaded
/// by, the compiler's own machine, so in a cross build `TARGET_NAME` names
/// the wrong tool (cargo even gives this script the host as `TARGET`
/// there). Returns the value, if any, with where it came from ("from CXX"),
/// or else the names tried (" CXX_x HOST_CXX CXX"), and asks cargo to rerun
/// the script when any of the names read changes.
pub fn lookup(name: &str, target: &str) -> (Option<OsString>, String) {
    let mut tried = String::new();
    // The four names in the order above.
    let mut kind = 0;
    while kind < 4 {
        let mut key = String::new();
        if kind == 2 {
            key.push_str("HOST_");
        }
        key.push_str(name);
        if kind == 0 {
            key.push('_');
            key.push_str(target);
        } else if kind == 1 {
            key.push('_');
            underscore_onto(target, &mut key);
        }
        cargo("rerun-if-env-changed", &key);
        if let Some(value) = var(&key) {
            return (Some(value), concat(&["from ", &key]));
        }
        tried.push(' ');
        tried.push_str(&key);
        kind += 1;
    }
    (None, tried)
}

/// The C++ runtime to link, as `rustc-link-lib` takes it: the one that a
/// CXXSTDLIB variable names (empty: none), or else the platform's.
pub fn runtime_library<'a>(named: &'a Option<String>, platform: Option<&'a str>) -> Option<&'a str> {
    match named {
        Some(named) if named.is_empty() => None,
        Some(named) => Some(named),
        None => platform,
    }
}

/// The words of a tool's command: as the convention has it, the value split
/// on white space into the program and its leading arguments (`ccache g++`,
/// `clang++ --target=...`), unless the whole of it is a path that exists
/// (`C:\Program Files\LLVM\bin\clang-cl.exe`).
fn words_of(tool: &OsString) -> Vec<OsString> {
    let mut words = Vec::new();
    if !exists(tool) {
        push_words(&text(tool), &mut words);
    }
    if words.is_empty() {
        words.push(tool.clone());
    }
    words
}

/// Adds owned arguments to a command. `Command::arg` is compiled for two
/// types only: `&OsString` for these, `&str` for literal flags (a temporary
/// `OsString` for each literal would cost more to compile than the second
/// instantiation).
pub fn add_args(command: &mut Command, args: &[OsString]) {
    for arg in args {
        let _ = command.arg(arg);
    }
}

/// Appends `first` and `rest` as one argument.
pub fn add(args: &mut Vec<OsString>, first: &str, rest: &str) {
    let mut arg = OsString::from(first);
    arg.push(rest);
    args.push(arg);
}

/// `value` as text, with anything that is not UTF-8 replaced.
pub fn text(value: &OsString) -> String {
    value.to_string_lossy().into_owned()
}

/// Appends the white-space separated words of `text`. Split by hand: the
/// standard splitter is generic code that this script would compile for
/// one call.
pub fn push_words(text: &str, words: &mut Vec<OsString>) {
    let mut word = String::new();
    for ch in text.chars() {
        if ch.is_whitespace() {
            if !word.is_empty() {
                words.push(OsString::from(std::mem::take(&mut word)));
            }
        } else {
            word.push(ch);
        }
    }
    if !word.is_empty() {
        words.push(OsString::from(word));
    }
}

/// Prints `cargo:KEY=VALUE`, an instruction to cargo.
pub fn cargo(key: &str, value: &str) {
    println!("cargo:{}={}", key, value);
}

/// The parts joined into one text.
pub fn concat(parts: &[&str]) -> String {
    let mut joined = String::new();
    for part in parts {
        joined.push_str(part);
    }
    joined
}

/// Stops the build with `message`.
pub fn fail(message: &str) -> ! {
    eprintln!("error: {}", message);
    exit(1);
}

/// An error or an exit status as text.
pub fn display(value: &dyn std::fmt::Display) -> String {
    format!("{}", value)
}

/// Whether `needle`, in lower case, occurs in `haystack` in any case
/// (Windows' file names ignore case: `CL.EXE` is cl.exe). A plain loop,
/// which compiles to far less than the standard substring search.
pub fn contains(haystack: &[u8], needle: &[u8]) -> bool {
    let mut start = 0;
    while start + needle.len() <= haystack.len() {
        if same_ignoring_case(&haystack[start..start + needle.len()], needle) {
            return true;
        }
        start += 1;
    }
    false
}

/// Whether `text` equals `lower`, which is in lower case, in any case.
pub fn same_ignoring_case(text: &[u8], lower: &[u8]) -> bool {
    if text.len() != lower.len() {
        return false;
    }
    let mut index = 0;
    while index < text.len() {
        if text[index].to_ascii_lowercase() != lower[index] {
            return false;
        }
        index += 1;
    }
    true
}

/// Appends `target` to `out` with each `-` written `_`.
fn underscore_onto(target: &str, out: &mut String) {
    for ch in target.chars() {
        out.push(if ch == '-' { '_' } else { ch });
    }
}

/// What to do when a tool is missing or too old, in the host's own terms.
pub struct Hints {
    /// How to get a C++ compiler.
    pub install_compiler: &'static str,
    /// Which compilers are new enough, and how to get one.
    pub new_enough: &'static str,
    /// Where an archiver comes from.
    pub install_archiver: &'static str,
}
