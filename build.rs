//! Compiles the C++ engine with the system's C++ compiler, one process per
//! translation unit, all running at once, archives the objects and links the
//! archive into the proc-macro.
//!
//! Kept small on purpose: this file is compiled before anything else on every
//! cold build of a crate that uses the derive. What rustc spends on it is
//! mostly the generic standard-library code it instantiates, so the script
//! sticks to a few concrete types (every path and argument is an `OsString`)
//! and does by hand the few string searches it needs.

use std::env;
use std::ffi::OsString;
use std::io::ErrorKind;
use std::process::{exit, Child, Command, Stdio};

/// The engine's translation units, relative to the crate root. Each one
/// includes a group of the engine's source files: few units compile faster
/// than many, since each pays for its headers once. Two keep two cores busy;
/// where cargo lets four or more compilers run, the same code in four units
/// finishes sooner.
const UNITS: &[&str] = &["engine/src/unity_syntax.cpp", "engine/src/unity_derive.cpp"];
const UNITS_FOR_FOUR_JOBS: &[&str] = &[
    "engine/src/unit_parse.cpp",
    "engine/src/unit_tokens.cpp",
    "engine/src/unit_expand.cpp",
    "engine/src/unit_entry.cpp",
];

/// The `-O` level for cargo's `opt-level = 0`, which is what proc-macros get
/// by default in every profile. The engine is plain code without templates to
/// inline, so `-O0` compiles a third faster than `-Og`; it then expands a
/// large enum in under 0.1 ms, which vanishes next to rustc's own work.
const UNOPTIMISED_LEVEL: &str = "0";

const SETUP_HINT: &str = "glossmark's engine is C++17 and needs a C++ compiler: install one \
(on Debian or Ubuntu: `apt-get install g++` or `apt-get install clang`), or name one with \
CXX (or CXX_<target>, HOST_CXX)";

fn main() {
    let root = var("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR");
    let out_dir = var("OUT_DIR").expect("OUT_DIR");
    let target = string_var("TARGET");
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=engine/src");
    println!("cargo:rerun-if-changed=engine/include");

    let (cxx, cxx_source) = tool_from_env("CXX", &target, "c++");
    let flags = compile_flags(&root, &target);
    let jobs: u32 = string_var("NUM_JOBS").parse().unwrap_or(1);
    let units = if jobs >= 4 { UNITS_FOR_FOUR_JOBS } else { UNITS };
    // Every unit's compiler starts at once: the units are few, and the
    // slowest one bounds the build whatever the order.
    let mut children: Vec<(&str, Child)> = Vec::new();
    let mut objects: Vec<OsString> = Vec::new();
    for unit in units {
        let object = join(&out_dir, &format!("unit{}.o", objects.len()));
        let spawned = Command::new(&cxx)
            .args(&flags)
            .arg("-c")
            .arg(join(&root, unit))
            .arg("-o")
            .arg(&object)
            .spawn();
        match spawned {
            Ok(child) => children.push((unit, child)),
            Err(e) => {
                // Let the compilers already started finish before stopping.
                for (_, child) in &mut children {
                    let _ = child.wait();
                }
                let why = if e.kind() == ErrorKind::NotFound {
                    "it was not found".to_string()
                } else {
                    format!("{}", e)
                };
                fail(&format!(
                    "could not run the C++ compiler {:?} ({}): {}.\n{}.",
                    cxx, cxx_source, why, SETUP_HINT
                ));
            }
        }
        objects.push(object);
    }
    let mut failed = String::new();
    for (unit, child) in &mut children {
        let succeeded = match child.wait() {
            Ok(status) => status.success(),
            Err(_) => false,
        };
        if !succeeded {
            failed.push(' ');
            failed.push_str(unit);
        }
    }
    if !failed.is_empty() {
        let mut message = format!(
            "the C++ compiler {:?} ({}) failed on{}; its messages are above.",
            cxx, cxx_source, failed
        );
        if !supports_cxx17(&cxx) {
            message += &format!(
                "\n{:?} does not compile C++17, which glossmark's engine is written in: it is too \
                 old. Install a newer one (GCC 7 or Clang 5 at least; on Debian or Ubuntu: \
                 `apt-get install g++` or `apt-get install clang`) and name it with CXX (or \
                 CXX_<target>, HOST_CXX).",
                cxx
            );
        }
        fail(&message);
    }

    let archive = join(&out_dir, "libglossmark_engine.a");
    let _ = std::fs::remove_file(&archive);
    let (ar, ar_source) = tool_from_env("AR", &target, "ar");
    match Command::new(&ar).arg("crs").arg(&archive).args(&objects).status() {
        Ok(status) if status.success() => {}
        Ok(status) => fail(&format!("the archiver {:?} ({}) failed ({})", ar, ar_source, status)),
        Err(e) => fail(&format!(
            "could not run the archiver {:?} ({}): {}. Install binutils (on Debian or Ubuntu: \
             `apt-get install binutils`), or name an archiver with AR (or AR_<target>, HOST_AR).",
            ar, ar_source, e
        )),
    }

    println!("cargo:rustc-link-search=native={}", out_dir.to_string_lossy());
    println!("cargo:rustc-link-lib=static=glossmark_engine");
    let apple = string_var("CARGO_CFG_TARGET_VENDOR") == "apple";
    let freebsd = string_var("CARGO_CFG_TARGET_OS") == "freebsd";
    let runtime = if apple || freebsd { "c++" } else { "stdc++" };
    println!("cargo:rustc-link-lib=dylib={}", runtime);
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
/// there). Returns the value, or `default`, with where it came from for
/// error messages, and asks cargo to rerun the script when any of the names
/// read changes.
fn tool_from_env(name: &str, target: &str, default: &str) -> (OsString, String) {
    let names = [
        format!("{}_{}", name, target),
        format!("{}_{}", name, underscored(target)),
        format!("HOST_{}", name),
        name.to_string(),
    ];
    let mut tried = String::new();
    for name in &names {
        println!("cargo:rerun-if-env-changed={}", name);
        if let Some(value) = var(name) {
            return (value, format!("from {}", name));
        }
        tried.push(' ');
        tried.push_str(name);
    }
    (default.into(), format!("the default, since none of{} is set", tried))
}

fn compile_flags(root: &OsString, target: &str) -> Vec<OsString> {
    // Hidden visibility: the library is loaded into the compiler's own
    // process, which carries its own C++ runtime and LLVM, so only the C
    // entry points may be visible. `-pipe` lets the assembler run beside the
    // compiler instead of after it.
    let mut flags: Vec<OsString> = vec![
        "-std=c++17".into(),
        "-fPIC".into(),
        "-fvisibility=hidden".into(),
        "-fvisibility-inlines-hidden".into(),
        "-pipe".into(),
    ];
    let level = match string_var("OPT_LEVEL").as_str() {
        "" | "0" => UNOPTIMISED_LEVEL.to_string(),
        level => level.to_string(),
    };
    flags.push(format!("-O{}", level).into());
    // Cargo only says whether the profile wants debug info, not how much.
    // Line tables and function names are what a backtrace through the engine
    // needs and cost far less to compile than full info; `CXXFLAGS=-g` comes
    // later on the command line and asks for everything.
    if !matches!(string_var("DEBUG").as_str(), "" | "false" | "0" | "none") {
        flags.push("-g1".into());
    }
    flags.push("-I".into());
    flags.push(join(root, "engine/include"));
    flags.push("-I".into());
    flags.push(join(root, "engine/src"));
    let (extra, _) = tool_from_env("CXXFLAGS", target, "");
    // Split on white space by hand: the standard splitter is generic code
    // that this script would compile for one call.
    let mut flag = String::new();
    for ch in extra.to_string_lossy().chars() {
        if ch.is_whitespace() {
            if !flag.is_empty() {
                flags.push(OsString::from(std::mem::take(&mut flag)));
            }
        } else {
            flag.push(ch);
        }
    }
    if !flag.is_empty() {
        flags.push(OsString::from(flag));
    }
    flags
}

/// Run only after a compile failed, so that a working build pays nothing for
/// it: whether `cxx` accepts `-std=c++17` and then defines `__cplusplus` as
/// C++17's 201703L (compilers from before the standard was final know only
/// the flag's older spellings, or give an earlier value).
fn supports_cxx17(cxx: &OsString) -> bool {
    let output = Command::new(cxx)
        .arg("-std=c++17")
        .arg("-x")
        .arg("c++")
        .arg("-E")
        .arg("-dM")
        .arg("-")
        .stdin(Stdio::null())
        .stderr(Stdio::null())
        .output();
    match output {
        Ok(output) => output.status.success() && contains(&output.stdout, b"__cplusplus 201703L"),
        Err(_) => false,
    }
}

fn fail(message: &str) -> ! {
    eprintln!("error: {}", message);
    exit(1);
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

/// `target` with each `-` written `_`.
fn underscored(target: &str) -> String {
    let mut out = String::new();
    for ch in target.chars() {
        out.push(if ch == '-' { '_' } else { ch });
    }
    out
}
