//! Compiles the C++ engine with the system's C++ compiler, one process per
//! translation unit, all running at once, archives the objects and links the
//! archive into the proc-macro.
//!
//! Compilers come in two families. cl-style ones (MSVC's `cl.exe`,
//! `clang-cl`) take `/` flags; GNU-style ones (GCC, Clang) take `-` flags.
//! The archive follows the target: MSVC's linker reads `NAME.lib` from
//! `lib.exe`, every other one `libNAME.a` from `ar`.
//!
//! Kept small on purpose: this file is compiled before anything else on every
//! cold build of a crate that uses the derive. What rustc spends on it is
//! mostly the generic standard-library code it instantiates, so the script
//! sticks to a few concrete types (every path and computed argument is an
//! `OsString`, every literal one a `&str`), does by hand the few string
//! searches it needs, and keeps formatting to a few functions: each
//! `format!` or `println!` expands to code that rustc checks and compiles
//! anew. Flags that differ by compiler family are tables indexed by family.

use std::env;
use std::ffi::OsString;
use std::io::ErrorKind;
use std::process::{exit, Child, Command, Stdio};

/// The engine's translation units, relative to the crate root. Each one
/// includes a group of the engine's source files: few units compile faster
/// than many, since each pays for its headers once. Two keep two cores busy;
/// where cargo lets four or more compilers run, the same code in four units
/// finishes sooner. CMake reads both lists from here (cmake/engine_units.cmake).
const UNITS: &[&str] = &["engine/src/unit2_parse.cpp", "engine/src/unit2_derive.cpp"];
const UNITS_FOR_FOUR_JOBS: &[&str] = &[
    "engine/src/unit4_parse.cpp",
    "engine/src/unit4_tokens_generics.cpp",
    "engine/src/unit4_expand_entry.cpp",
    "engine/src/unit4_messages.cpp",
];

/// The `-O` level for cargo's `opt-level = 0`, which is what proc-macros get
/// by default in every profile. The engine is plain code without templates to
/// inline, so `-O0` compiles a third faster than `-Og`; it then expands a
/// large enum in under 0.1 ms, which vanishes next to rustc's own work.
const UNOPTIMISED_LEVEL: &str = "0";

/// The flags of every compile, by family (GNU-style, then cl-style).
/// cl-style: standard C++ exceptions, and sources read as UTF-8. GNU-style:
/// hidden visibility, since the library is loaded into the compiler's own
/// process, which carries its own C++ runtime and LLVM, so only the C entry
/// points may be visible; `-pipe` lets the assembler run beside the
/// compiler instead of after it.
const FAMILY_FLAGS: [&[&str]; 2] = [
    &[
        "-std=c++17",
        "-fPIC",
        "-fvisibility=hidden",
        "-fvisibility-inlines-hidden",
        "-pipe",
    ],
    &["/nologo", "/std:c++17", "/EHsc", "/utf-8"],
];

/// Debug info, by family. GNU-style: line tables and function names are
/// what a backtrace through the engine needs and cost far less to compile
/// than full info; `CXXFLAGS=-g` comes later on the command line and asks
/// for all. cl-style: into each object, so that no PDB file is shared.
const DEBUG_INFO: [&str; 2] = ["-g1", "/Z7"];

/// The include option, by family, and the directories it names.
const INCLUDE: [&str; 2] = ["-I", "/I"];
const INCLUDE_DIRS: &[&str] = &["engine/include", "engine/src"];

/// Compiler wrappers, which CXX may name before the compiler. The first
/// `RUSTC_CACHES` are compiler caches that cache rustc too, so that as
/// RUSTC_WRAPPER they run the C++ compiler as well.
const WRAPPERS: &[&str] = &["sccache", "cachepot", "buildcache", "ccache", "distcc", "icecc"];
const RUSTC_CACHES: usize = 3;

/// What to do when a tool is missing or too old, in the host's own terms:
/// how to get a compiler, which versions are new enough, and where an
/// archiver comes from. Rows: Linux, Windows with MSVC, Windows with
/// MinGW, Apple, any other system.
const HINTS: [[&str; 3]; 5] = [
    [
        "install one (on Debian or Ubuntu: `apt-get install g++` or `apt-get install clang`)",
        "GCC 7 or Clang 5 at least; on Debian or Ubuntu: `apt-get install g++` or `apt-get install clang`",
        "Install binutils (on Debian or Ubuntu: `apt-get install binutils`)",
    ],
    [
        "install Visual Studio's C++ build tools, and build in a Developer Command Prompt, which puts cl.exe on PATH",
        "Visual Studio 2017 version 15.7 at least",
        "lib.exe comes with Visual Studio's C++ build tools; build in a Developer Command Prompt, which puts it on PATH",
    ],
    [
        "install MinGW-w64's g++ (in MSYS2: `pacman -S mingw-w64-x86_64-gcc`) and put its bin directory on PATH",
        "GCC 7 at least; in MSYS2: `pacman -S mingw-w64-x86_64-gcc`",
        "MinGW-w64's binutils have one (in MSYS2: `pacman -S mingw-w64-x86_64-binutils`)",
    ],
    [
        "install Xcode's command line tools (`xcode-select --install`)",
        "Xcode 10 at least",
        "Xcode's command line tools have one (`xcode-select --install`)",
    ],
    [
        "install g++ or clang++ from the system's packages",
        "GCC 7 or Clang 5 at least",
        "Install binutils or LLVM from the system's packages",
    ],
];

fn main() {
    let root = var("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR");
    let out_dir = var("OUT_DIR").expect("OUT_DIR");
    let target = string_var("TARGET");
    cargo("rerun-if-changed", "build.rs");
    cargo("rerun-if-changed", "engine/src");
    cargo("rerun-if-changed", "engine/include");

    let os = string_var("CARGO_CFG_TARGET_OS");
    let msvc = string_var("CARGO_CFG_TARGET_ENV") == "msvc";
    let hints = &HINTS[match os.as_str() {
        "linux" => 0,
        "windows" if msvc => 1,
        "windows" => 2,
        "macos" | "ios" => 3,
        _ => 4,
    }];
    let (cxx, mut cxx_source) = tool_from_env("CXX", &target, if msvc { "cl.exe" } else { "c++" });
    let mut words = words_of(&cxx);
    // CXX may name a wrapper before the compiler (`ccache g++`); without
    // one, a compiler cache in RUSTC_WRAPPER runs the compiler too. The
    // family is the compiler's.
    let wrapped = words.len() > 1 && is_wrapper(&words[0], WRAPPERS.len());
    let mut wrapper = None;
    if !wrapped {
        if let Some(rustc_wrapper) = var("RUSTC_WRAPPER") {
            if is_wrapper(&rustc_wrapper, RUSTC_CACHES) {
                cxx_source.push_str(", through RUSTC_WRAPPER");
                wrapper = Some(rustc_wrapper);
            }
        }
    }
    cargo("rerun-if-env-changed", "RUSTC_WRAPPER");
    // Windows' file names ignore case: `CL.EXE` is cl.exe.
    let compiler = text(&words[wrapped as usize]).to_ascii_lowercase();
    let compiler = compiler.as_bytes();
    let cl = ends_with(compiler, b"cl") || ends_with(compiler, b"cl.exe") || contains(compiler, b"clang-cl");
    let clang = contains(compiler, b"clang");
    let flags = compile_flags(&root, &target, cl, clang);
    // Short values are matched as bytes, which compiles to plain compares
    // where a `str` pattern calls `str`'s equality for each one.
    let units = match string_var("NUM_JOBS").as_bytes() {
        b"" | b"1" | b"2" | b"3" => UNITS,
        _ => UNITS_FOR_FOUR_JOBS,
    };
    // Every unit's compiler starts at once: the units are few, and the
    // slowest one bounds the build whatever the order.
    let mut children: Vec<Child> = Vec::new();
    let mut objects: Vec<OsString> = Vec::new();
    let mut not_run = None;
    for unit in units {
        // unit0.o, unit1.o...: there are fewer than ten.
        let mut name = String::from("unit");
        name.push((b'0' + children.len() as u8) as char);
        name.push_str(".o");
        let object = join(&out_dir, &name);
        let mut command = command(&wrapper, &words);
        add_args(&mut command, &flags);
        let source = join(&root, unit);
        if cl {
            let mut output = OsString::from("/Fo");
            output.push(&object);
            let _ = command.arg("/c").arg(&output);
            // clang-cl takes a path like `/Users/...` for an option (`/U`)
            // unless the options end first; cl.exe does not know `--`.
            if clang {
                let _ = command.arg("--");
            }
            let _ = command.arg(&source);
        } else {
            let _ = command.arg("-c").arg(&source).arg("-o").arg(&object);
        }
        match command.spawn() {
            Ok(child) => children.push(child),
            Err(e) => {
                not_run = Some(e);
                break;
            }
        }
        objects.push(object);
    }
    // When a compiler could not be started, the ones already started finish
    // before the build stops.
    let mut failed = String::new();
    let mut index = 0;
    while index < children.len() {
        let succeeded = match children[index].wait() {
            Ok(status) => status.success(),
            Err(_) => false,
        };
        if !succeeded {
            failed.push(' ');
            failed.push_str(units[index]);
        }
        index += 1;
    }
    if let Some(e) = not_run {
        let why = if e.kind() == ErrorKind::NotFound {
            String::from("it was not found")
        } else {
            display(&e)
        };
        fail(&[
            "could not run the C++ compiler ",
            &quoted(&cxx),
            " (",
            &cxx_source,
            "): ",
            &why,
            ".\nglossmark's engine is C++17 and needs a C++ compiler: ",
            hints[0],
            ", or name one with CXX (or CXX_<target>, HOST_CXX).",
        ]);
    }
    if !failed.is_empty() {
        let name = quoted(&cxx);
        // The advice to upgrade is the last five parts.
        let parts: &[&str] = &[
            "the C++ compiler ",
            &name,
            " (",
            &cxx_source,
            ") failed on",
            &failed,
            "; its messages are above.",
            "\n",
            &name,
            " does not compile C++17, which glossmark's engine is written in: it is too old. Install a newer one (",
            hints[1],
            ") and name it with CXX (or CXX_<target>, HOST_CXX).",
        ];
        let new_enough = supports_cxx17(command(&wrapper, &words), cl, &out_dir);
        fail(&parts[..if new_enough { 7 } else { 12 }]);
    }

    let (ar, ar_source) = tool_from_env("AR", &target, if msvc { "lib.exe" } else { "ar" });
    words = words_of(&ar);
    let mut archive = command(&None, &words);
    if msvc {
        let mut output = OsString::from("/OUT:");
        output.push(&out_dir);
        output.push("/glossmark_engine.lib");
        let _ = archive.arg("/NOLOGO").arg(&output);
    } else {
        let path = join(&out_dir, "libglossmark_engine.a");
        let _ = std::fs::remove_file(&path);
        let _ = archive.arg("crs").arg(&path);
    }
    add_args(&mut archive, &objects);
    match archive.status() {
        Ok(status) if status.success() => {}
        Ok(status) => fail(&[
            "the archiver ",
            &quoted(&ar),
            " (",
            &ar_source,
            ") failed (",
            &display(&status),
            ")",
        ]),
        Err(e) => fail(&[
            "could not run the archiver ",
            &quoted(&ar),
            " (",
            &ar_source,
            "): ",
            &display(&e),
            ". ",
            hints[2],
            ", or name an archiver with AR (or AR_<target>, HOST_AR).",
        ]),
    }

    let mut search = String::from("native=");
    search.push_str(&text(&out_dir));
    cargo("rustc-link-search", &search);
    cargo("rustc-link-lib", "static=glossmark_engine");
    // The C++ runtime, unless CXXSTDLIB names another (as `rustc-link-lib`
    // takes it: `static=stdc++` links it statically) or, empty, none. MSVC's
    // objects name their runtime themselves. On windows-gnu a shared
    // libstdc++ is a DLL in MinGW's bin directory, which need not be on the
    // path of the compiler that loads the proc-macro, so it is linked in
    // (the thread library that it calls, Rust's windows-gnu target links
    // statically itself).
    let (stdlib, _) = lookup("CXXSTDLIB", &target);
    let runtime = match &stdlib {
        Some(stdlib) => stdlib.to_str(),
        None if msvc => None,
        None if os == "windows" => Some("static=stdc++"),
        None if matches!(os.as_str(), "macos" | "ios" | "freebsd" | "openbsd") => Some("dylib=c++"),
        // Android's C++ runtime (on a host such as Termux) is LLVM's, as a
        // shared library under that name.
        None if os == "android" => Some("dylib=c++_shared"),
        None => Some("dylib=stdc++"),
    };
    if let Some(runtime) = runtime {
        if !runtime.is_empty() {
            cargo("rustc-link-lib", runtime);
        }
    }
}

fn var(name: &str) -> Option<OsString> {
    env::var_os(name)
}

/// A variable's value as text, empty when unset or not UTF-8.
fn string_var(name: &str) -> String {
    match var(name) {
        Some(value) => value.into_string().unwrap_or_default(),
        None => String::new(),
    }
}

/// `dir/name` as one argument.
fn join(dir: &OsString, name: &str) -> OsString {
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
/// there). Returns the value, if any, with where it came from (or which
/// names were tried) for error messages, and asks cargo to rerun the script
/// when any of the names read changes.
fn lookup(name: &str, target: &str) -> (Option<OsString>, String) {
    let mut tried = String::from("the default, since none of");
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
            let mut source = String::from("from ");
            source.push_str(&key);
            return (Some(value), source);
        }
        tried.push(' ');
        tried.push_str(&key);
        kind += 1;
    }
    tried.push_str(" is set");
    (None, tried)
}

/// The tool that `name` (CXX or AR) names, or `default`.
fn tool_from_env(name: &str, target: &str, default: &str) -> (OsString, String) {
    match lookup(name, target) {
        (Some(value), source) => (value, source),
        (None, source) => (default.into(), source),
    }
}

/// The words of a tool's command: as the convention has it, the value split
/// on white space into the program and its leading arguments (`ccache g++`,
/// `clang++ --target=...`), unless the whole of it is a path that exists
/// (`C:\Program Files\LLVM\bin\clang-cl.exe`).
fn words_of(tool: &OsString) -> Vec<OsString> {
    let mut words = Vec::new();
    if std::fs::metadata(tool).is_err() {
        push_words(&text(tool), &mut words);
    }
    if words.is_empty() {
        words.push(tool.clone());
    }
    words
}

/// A command that runs `words`, through `wrapper` if there is one.
fn command(wrapper: &Option<OsString>, words: &[OsString]) -> Command {
    let (program, rest) = match wrapper {
        Some(wrapper) => (wrapper, words),
        None => (&words[0], &words[1..words.len()]),
    };
    let mut command = Command::new(program);
    add_args(&mut command, rest);
    command
}

/// Adds owned arguments to a command. `Command::arg` is compiled for two
/// types only: `&OsString` for these, `&str` for literal flags (a temporary
/// `OsString` for each literal would cost more to compile than the second
/// instantiation).
fn add_args(command: &mut Command, args: &[OsString]) {
    for arg in args {
        let _ = command.arg(arg);
    }
}

fn compile_flags(root: &OsString, target: &str, cl: bool, clang: bool) -> Vec<OsString> {
    let family = cl as usize;
    let mut flags: Vec<OsString> = Vec::new();
    for flag in FAMILY_FLAGS[family] {
        add(&mut flags, flag, "");
    }
    let opt_level = string_var("OPT_LEVEL");
    let level = if opt_level.is_empty() || opt_level == "0" {
        UNOPTIMISED_LEVEL
    } else {
        &opt_level
    };
    if cl {
        // The C runtime the Rust target links: the DLL one unless
        // `crt-static`.
        let features = string_var("CARGO_CFG_TARGET_FEATURE");
        add(
            &mut flags,
            if contains(features.as_bytes(), b"crt-static") {
                "/MT"
            } else {
                "/MD"
            },
            "",
        );
        let cl_level = match level.as_bytes() {
            b"0" => "/Od",
            b"1" | b"s" | b"z" => "/O1",
            _ => "/O2",
        };
        add(&mut flags, cl_level, "");
    } else {
        add(&mut flags, "-O", level);
    }
    // Cargo only says whether the profile wants debug info, not how much.
    if !matches!(string_var("DEBUG").as_bytes(), b"" | b"false" | b"0" | b"none") {
        add(&mut flags, DEBUG_INFO[family], "");
    }
    // The machine the proc-macro runs on, which need not be the compiler's
    // default: a 32-bit toolchain on a 64-bit system, an x86_64 one under
    // Rosetta. Apple's compilers take `-arch`, other Clangs the target (but
    // not Rust's RISC-V names, which carry extension letters), GCC `-m32` or
    // `-m64` on x86.
    let arch = string_var("CARGO_CFG_TARGET_ARCH");
    if !cl && string_var("CARGO_CFG_TARGET_VENDOR") == "apple" {
        add(&mut flags, "-arch", "");
        add(&mut flags, if arch == "aarch64" { "arm64" } else { &arch }, "");
    } else if clang && !contains(target.as_bytes(), b"riscv") {
        add(&mut flags, "--target=", target);
    } else if !cl && arch == "x86" {
        add(&mut flags, "-m32", "");
    } else if !cl && arch == "x86_64" {
        add(&mut flags, "-m64", "");
    }
    for dir in INCLUDE_DIRS {
        add(&mut flags, INCLUDE[family], "");
        flags.push(join(root, dir));
    }
    if let (Some(extra), _) = lookup("CXXFLAGS", target) {
        push_words(&text(&extra), &mut flags);
    }
    flags
}

/// Appends `first` and `rest` as one argument.
fn add(args: &mut Vec<OsString>, first: &str, rest: &str) {
    let mut arg = OsString::from(first);
    arg.push(rest);
    args.push(arg);
}

/// `value` as text, with anything that is not UTF-8 replaced.
fn text(value: &OsString) -> String {
    value.to_string_lossy().into_owned()
}

/// Appends the white-space separated words of `text`. Split by hand: the
/// standard splitter is generic code that this script would compile for
/// one call.
fn push_words(text: &str, words: &mut Vec<OsString>) {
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

/// Run only after a compile failed, so that a working build pays nothing for
/// it: whether the compiler takes the flag for C++17 and then compiles a
/// source that checks the standard's value (compilers from before the
/// standard was final know only the flag's older spellings, or give an
/// earlier value). cl-style compilers keep `__cplusplus` at 199711L and give
/// the standard as `_MSVC_LANG`.
fn supports_cxx17(mut command: Command, cl: bool, out_dir: &OsString) -> bool {
    let probe = join(out_dir, "cxx17.cpp");
    let source = "#if __cplusplus < 201703L && !(defined(_MSVC_LANG) && _MSVC_LANG >= 201703L)\n#error\n#endif\n";
    if std::fs::write(&probe, source).is_err() {
        return false;
    }
    let (standard, syntax_only) = if cl {
        ("/std:c++17", "/Zs")
    } else {
        ("-std=c++17", "-fsyntax-only")
    };
    let status = command
        .arg(standard)
        .arg(syntax_only)
        .arg(&probe)
        .stdout(Stdio::null())
        .stderr(Stdio::null())
        .status();
    matches!(status, Ok(status) if status.success())
}

/// Prints `cargo:KEY=VALUE`, an instruction to cargo.
fn cargo(key: &str, value: &str) {
    println!("cargo:{}={}", key, value);
}

/// Stops the build with the message that `parts` make.
fn fail(parts: &[&str]) -> ! {
    let mut message = String::new();
    for part in parts {
        message.push_str(part);
    }
    eprintln!("error: {}", message);
    exit(1);
}

/// A tool's name as the messages show it: quoted and escaped, as `{:?}`
/// writes it.
fn quoted(name: &OsString) -> String {
    format!("{:?}", *name)
}

/// An error or an exit status as text.
fn display(value: &dyn std::fmt::Display) -> String {
    format!("{}", value)
}

/// Whether `needle` occurs in `haystack` (a plain loop, which compiles to
/// far less than the standard substring search).
fn contains(haystack: &[u8], needle: &[u8]) -> bool {
    let mut start = 0;
    while start + needle.len() <= haystack.len() {
        if &haystack[start..start + needle.len()] == needle {
            return true;
        }
        start += 1;
    }
    false
}

/// Whether `name` holds one of the first `count` names in `WRAPPERS`.
fn is_wrapper(name: &OsString, count: usize) -> bool {
    let name = text(name).to_ascii_lowercase();
    let mut index = 0;
    while index < count {
        if contains(name.as_bytes(), WRAPPERS[index].as_bytes()) {
            return true;
        }
        index += 1;
    }
    false
}

/// Whether `text` ends with `end`.
fn ends_with(text: &[u8], end: &[u8]) -> bool {
    text.len() >= end.len() && contains(&text[text.len() - end.len()..text.len()], end)
}

/// Appends `target` to `out` with each `-` written `_`.
fn underscore_onto(target: &str, out: &mut String) {
    for ch in target.chars() {
        out.push(if ch == '-' { '_' } else { ch });
    }
}
