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
//!
//! The same goes for the script's own values: `Build`, the tools, the texts
//! that the helpers return and the lists of arguments are `Kept`, never
//! dropped. Every call made while a value that needs dropping is alive
//! gets an unwinding path that drops it, and LLVM selects the instructions
//! of such calls on its slow path: keeping them saved the script's compile
//! about a tenth of its instructions (MEASUREMENTS.md).

use crate::family::{self, Family};
use std::env;
use std::ffi::OsString;
use std::io;
use std::mem::ManuallyDrop;
#[cfg(windows)]
use std::process::Stdio;
use std::process::{exit, Child, Command};

/// What cargo says about this build, read once and kept for the whole
/// run.
pub struct Build {
    pub root: Kept<OsString>,
    pub out_dir: Kept<OsString>,
    /// The triple the proc-macro is built for: the host's.
    pub target: Kept<String>,
    /// The target's system: only the other systems' choices read it, a
    /// Windows host being always Windows.
    #[cfg(not(windows))]
    pub os: Kept<String>,
    /// The target's environment (msvc, gnu) and features (crt-static):
    /// only the Windows code reads them.
    #[cfg(windows)]
    pub env: Kept<String>,
    pub arch: Kept<String>,
    pub vendor: Kept<String>,
    #[cfg(windows)]
    pub features: Kept<String>,
    /// `OPT_LEVEL`, empty when unset.
    pub opt_level: Kept<String>,
    /// Whether the profile asks for debug info at all: cargo does not say
    /// how much.
    pub debug: bool,
    pub jobs: Kept<String>,
}

impl Build {
    pub fn from_env() -> Build {
        Build {
            root: kept(var("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR")),
            out_dir: kept(var("OUT_DIR").expect("OUT_DIR")),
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
    /// When no variable names the tool: the names looked up, each after a
    /// space (" CXX_x HOST_CXX CXX"), for saying where another default
    /// came from.
    pub unset: Option<String>,
    /// The program and its leading arguments.
    pub words: Vec<OsString>,
    /// A compiler cache from RUSTC_WRAPPER that runs the program.
    pub wrapper: Option<OsString>,
    /// A compiler's family, decided when it is found.
    pub family: Family,
    /// The environment that Visual Studio's tools need, when found.
    #[cfg(windows)]
    pub environment: Option<crate::windows::Environment>,
}

impl Tool {
    /// The tool that `name` (CXX, AR) names, or else `default`.
    pub fn from_env(name: &str, target: &str, default: &str) -> Kept<Tool> {
        match lookup(name, target) {
            Setting::Set { key, value } => {
                let source = concat(&["from ", &key]);
                Tool::new(ManuallyDrop::into_inner(value), ManuallyDrop::into_inner(source))
            }
            Setting::Unset { tried } => {
                let mut tool = Tool::new(default.into(), default_source("the default", &tried));
                tool.unset = Some(ManuallyDrop::into_inner(tried));
                tool
            }
        }
    }

    /// The compiler that `CXX` names, or else `default`, with its family.
    pub fn compiler_from_env(target: &str, default: &str) -> Kept<Tool> {
        let mut compiler = Tool::from_env("CXX", target, default);
        compiler.family = family::of(&compiler.words, compiler.names_wrapper() as usize);
        compiler
    }

    pub fn new(name: OsString, source: String) -> Kept<Tool> {
        let mut tool = kept(Tool {
            name,
            source,
            unset: None,
            words: Vec::new(),
            wrapper: None,
            family: Family::Gcc,
            #[cfg(windows)]
            environment: None,
        });
        let fields = &mut *tool;
        words_of(&fields.name, &mut fields.words);
        tool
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
    pub fn quoted(&self) -> Kept<String> {
        concat(&["\"", &text(&self.name), "\""])
    }

    /// The tool's name and where it came from, for messages.
    pub fn described(&self) -> Kept<String> {
        concat(&[&self.quoted(), " (", &self.source, ")"])
    }
}

/// Starts `command`, or says why it could not be started.
pub fn spawn(command: &mut Command) -> Result<ManuallyDrop<io::Result<Child>>, Kept<String>> {
    let child = ManuallyDrop::new(command.spawn());
    match &*child {
        Ok(_) => Ok(child),
        Err(e) => Err(why_not_run(e)),
    }
}

/// Runs `command` to its end: whether it succeeded, with its exit status
/// as text, or why it could not be run.
pub fn run(command: &mut Command) -> Result<(bool, Kept<String>), Kept<String>> {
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
pub fn why_not_run(e: &io::Error) -> Kept<String> {
    display(&e)
}

/// Whether a file or directory is at `path`.
pub fn exists(path: &OsString) -> bool {
    ManuallyDrop::new(std::fs::metadata(path)).is_ok()
}

/// A value held until the process ends. A value that the script would
/// drop moments before it exits anyway compiles its drop glue for nothing,
/// and every call made while it is alive an unwinding path that drops it:
/// a kept one has neither.
pub type Kept<T> = ManuallyDrop<T>;

/// `value`, held until the process ends.
pub fn kept<T>(value: T) -> Kept<T> {
    ManuallyDrop::new(value)
}

/// A command that runs `program`.
#[cfg(windows)]
pub fn command(program: &OsString) -> ManuallyDrop<Command> {
    ManuallyDrop::new(Command::new(program))
}

/// What `command` prints, or why it could not be run or failed. What it
/// says on stderr is left out.
#[cfg(windows)]
pub fn output(command: &mut Command) -> Result<Vec<u8>, Kept<String>> {
    let _ = command.stdin(Stdio::null()).stderr(Stdio::null());
    let output = ManuallyDrop::new(command.output());
    match &*output {
        Ok(output) if output.status.success() => Ok(output.stdout.clone()),
        Ok(output) => Err(display(&output.status)),
        Err(e) => Err(why_not_run(e)),
    }
}

/// The text of the file at `path`, if it can be read as UTF-8.
#[cfg(windows)]
pub fn read_text(path: &OsString) -> Option<String> {
    match &*ManuallyDrop::new(std::fs::read_to_string(path)) {
        Ok(text) => Some(text.clone()),
        Err(_) => None,
    }
}

/// The names of what the folder `dir` holds, none if it cannot be read.
#[cfg(windows)]
pub fn names_in(dir: &OsString) -> Vec<String> {
    let mut names = Vec::new();
    let mut entries = ManuallyDrop::new(std::fs::read_dir(dir));
    if let Ok(entries) = &mut *entries {
        loop {
            match &*ManuallyDrop::new(entries.next()) {
                Some(Ok(entry)) => names.push(ManuallyDrop::into_inner(text(&entry.file_name()))),
                Some(Err(_)) => continue,
                None => break,
            }
        }
    }
    names
}

/// `ar` adds the objects to `libglossmark_engine.a`, made anew.
pub fn ar_archive(build: &Build, archiver: &Tool) -> ManuallyDrop<Command> {
    let path = kept(join(&build.out_dir, "libglossmark_engine.a"));
    let _ = ManuallyDrop::new(std::fs::remove_file(&*path));
    let mut command = archiver.command();
    let _ = command.arg("crs").arg(&*path);
    command
}

/// Where a tool's name came from when none of the names `lookup` `tried`
/// is set: `origin` ("the default").
pub fn default_source(origin: &str, tried: &str) -> String {
    ManuallyDrop::into_inner(concat(&[origin, ", since none of", tried, " is set"]))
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

/// Whether the file name of `path` holds one of `names`: its folders may
/// be called anything (`/opt/ccache/bin/g++` is no wrapper).
fn names_one_of(path: &str, names: &[&str]) -> bool {
    let path = path.as_bytes();
    let name = &path[file_name_start(path)..path.len()];
    for candidate in names {
        if contains(name, candidate.as_bytes()) {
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
pub fn string_var(name: &str) -> Kept<String> {
    kept(match var(name) {
        Some(value) => value.into_string().unwrap_or_default(),
        None => String::new(),
    })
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
    let mut path = kept(dir.clone());
    path.push("/");
    path.push(name);
    ManuallyDrop::into_inner(path)
}

/// What `lookup` found.
pub enum Setting {
    /// The first of the names that is set, and its value.
    Set { key: Kept<String>, value: Kept<OsString> },
    /// None is: the names tried, each after a space (" CXX_x HOST_CXX CXX").
    Unset { tried: Kept<String> },
}

/// Looks `name` up the way Rust's C/C++ build convention does, first found
/// wins: `NAME_<target>`, `NAME_<target_with_underscores>`, `HOST_NAME`,
/// `NAME`. The kind is always `HOST`: a proc-macro is built for, and loaded
/// by, the compiler's own machine, so in a cross build `TARGET_NAME` names
/// the wrong tool (cargo even gives this script the host as `TARGET`
/// there). Asks cargo to rerun the script when any of the names read
/// changes, the one found included.
pub fn lookup(name: &str, target: &str) -> Setting {
    let mut tried = kept(String::new());
    let mut kind = 0;
    while kind < 4 {
        let key = key(kind, name, target);
        cargo("rerun-if-env-changed", &key);
        if let Some(value) = var(&key) {
            return Setting::Set {
                key,
                value: kept(value),
            };
        }
        tried.push(' ');
        tried.push_str(&key);
        kind += 1;
    }
    Setting::Unset { tried }
}

/// The name that `lookup` tries in its turn `kind`, 0 to 3.
fn key(kind: u8, name: &str, target: &str) -> Kept<String> {
    match kind {
        // CXX_x86_64-pc-windows-msvc
        0 => concat(&[name, "_", target]),
        // CXX_x86_64_pc_windows_msvc
        1 => {
            let mut key = concat(&[name, "_"]);
            underscore_onto(target, &mut key);
            key
        }
        // HOST_CXX
        2 => concat(&["HOST_", name]),
        // CXX
        _ => kept(String::from(name)),
    }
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
/// (`C:\Program Files\LLVM\bin\clang-cl.exe`). Appended to `words`.
fn words_of(tool: &OsString, words: &mut Vec<OsString>) {
    if !exists(tool) {
        let _ = push_words(&text(tool), words);
    }
    if words.is_empty() {
        words.push(tool.clone());
    }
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
    let mut arg = kept(OsString::from(first));
    arg.push(rest);
    args.push(ManuallyDrop::into_inner(arg));
}

/// `value` as text, with anything that is not UTF-8 replaced.
pub fn text(value: &OsString) -> Kept<String> {
    kept(value.to_string_lossy().into_owned())
}

/// Appends the white-space separated words of `text`, and says how many of
/// them are on its first line. Split by hand: the standard splitter is
/// generic code that this script would compile for one call.
pub fn push_words(text: &str, words: &mut Vec<OsString>) -> usize {
    let before = words.len();
    let mut first_line = None;
    let mut word = kept(String::new());
    for ch in text.chars() {
        if ch.is_whitespace() {
            if !word.is_empty() {
                words.push(OsString::from(std::mem::take(&mut *word)));
            }
            if ch == '\n' && first_line.is_none() {
                first_line = Some(words.len() - before);
            }
        } else {
            word.push(ch);
        }
    }
    if !word.is_empty() {
        words.push(OsString::from(ManuallyDrop::into_inner(word)));
    }
    match first_line {
        Some(count) => count,
        None => words.len() - before,
    }
}

/// Prints `cargo:KEY=VALUE`, an instruction to cargo.
pub fn cargo(key: &str, value: &str) {
    println!("cargo:{}={}", key, value);
}

/// The parts joined into one text.
pub fn concat(parts: &[&str]) -> Kept<String> {
    let mut joined = kept(String::new());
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
pub fn display(value: &dyn std::fmt::Display) -> Kept<String> {
    kept(format!("{}", value))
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

/// Whether `text` ends with `end`, which is in lower case, in any case.
#[cfg(any(windows, test))]
pub fn ends_with(text: &[u8], end: &[u8]) -> bool {
    text.len() >= end.len() && same_ignoring_case(&text[text.len() - end.len()..text.len()], end)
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

/// Where the file name in `path` starts: after its folders, which may say
/// anything (`/opt/clang-cache/bin/g++`).
pub fn file_name_start(path: &[u8]) -> usize {
    let mut start = path.len();
    while start > 0 && path[start - 1] != b'/' && path[start - 1] != b'\\' {
        start -= 1;
    }
    start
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
