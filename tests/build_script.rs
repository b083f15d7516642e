//! What the build script says when the C++ toolchain is missing or fails:
//! each message names the tool, where its name came from, and what to do;
//! which command it runs for the compilers and wrappers that CXX and
//! RUSTC_WRAPPER can name; and which C++ runtime it links. Every case
//! builds this crate anew, in a target directory of its own, with the
//! toolchain variables set as the case says. The cl family, which only a
//! Windows host has, runs in the Windows simulation instead.

use std::env;
use std::path::{Path, PathBuf};
use std::process::Command;

struct Case {
    name: &'static str,
    vars: &'static [(&'static str, &'static str)],
    /// Text that the failed build must print.
    says: &'static [&'static str],
    /// Text that it must not print.
    not: &'static [&'static str],
}

const MISSING_COMPILER_HINT: &str = "glossmark's engine is C++17 and needs a C++ compiler: install one";
const TOO_OLD_HINT: &str = "does not compile C++17, which glossmark's engine is written in";

const CASES: &[Case] = &[
    Case {
        name: "missing-compiler",
        vars: &[("CXX", "/nonexistent/c++")],
        says: &[
            "could not run the C++ compiler \"/nonexistent/c++\" (from CXX): ",
            MISSING_COMPILER_HINT,
        ],
        not: &[],
    },
    Case {
        name: "missing-host-compiler",
        vars: &[("HOST_CXX", "/nonexistent/g++"), ("CXX", "c++")],
        says: &["could not run the C++ compiler \"/nonexistent/g++\" (from HOST_CXX)"],
        not: &[],
    },
    // `false` runs and fails every compile, and the C++17 check too.
    Case {
        name: "failing-compiler",
        vars: &[("CXX", "false")],
        says: &[
            "the C++ compiler \"false\" (from CXX) failed on engine/src/",
            TOO_OLD_HINT,
        ],
        not: &[MISSING_COMPILER_HINT],
    },
    // A working compiler told to use an older standard fails on the engine,
    // but compiles C++17 when asked, so no upgrade is suggested.
    Case {
        name: "older-standard-flag",
        vars: &[("CXXFLAGS", "-std=c++11")],
        says: &[
            "the C++ compiler \"c++\" (the default, since none of",
            "failed on engine/src/",
        ],
        not: &[TOO_OLD_HINT],
    },
    // Only Windows hosts and a C++ runtime that CXXSTDLIB names archive the
    // objects; the other hosts link them as they are.
    Case {
        name: "missing-archiver",
        vars: &[("AR", "/nonexistent/ar"), ("CXXSTDLIB", "static=stdc++")],
        says: &[
            "could not run the archiver \"/nonexistent/ar\" (from AR)",
            "Install binutils",
        ],
        not: &[],
    },
];

/// Whether the toolchain lookup reads `name`, in any of its spellings.
fn is_toolchain_variable(name: &str) -> bool {
    let base = name.strip_prefix("HOST_").unwrap_or(name);
    ["CXX", "CXXFLAGS", "AR", "CXXSTDLIB"]
        .iter()
        .any(|tool| base == *tool || base.starts_with(&format!("{}_", tool)))
        || name == "RUSTC_WRAPPER"
}

/// Builds the crate with `case.vars` as the only toolchain variables and
/// returns what cargo printed; the build must fail.
fn failed_build(case: &Case) -> String {
    failed_build_with(case, &[])
}

/// As `failed_build`, with `more` variables set beside the case's.
fn failed_build_with(case: &Case, more: &[(&str, &std::ffi::OsStr)]) -> String {
    let target_dir = target_dir(case.name);
    let _ = std::fs::remove_dir_all(&target_dir);
    let mut vars: Vec<(&str, &std::ffi::OsStr)> = case
        .vars
        .iter()
        .map(|(name, value)| (*name, std::ffi::OsStr::new(value)))
        .collect();
    vars.extend_from_slice(more);
    let (succeeded, stderr) = build_in(&target_dir, &vars);
    assert!(!succeeded, "{}: the build succeeded:\n{}", case.name, stderr);
    stderr
}

fn target_dir(name: &str) -> PathBuf {
    PathBuf::from(env!("CARGO_TARGET_TMPDIR"))
        .join("build-script")
        .join(name)
}

/// Builds the crate in `target_dir` with `vars` as the only toolchain
/// variables: whether the build succeeded, and what cargo printed.
fn build_in(target_dir: &std::path::Path, vars: &[(&str, &std::ffi::OsStr)]) -> (bool, String) {
    let root = env!("CARGO_MANIFEST_DIR");
    let cargo = env::var("CARGO").unwrap_or_else(|_| "cargo".to_string());
    let mut command = Command::new(cargo);
    command
        .args(["build", "--quiet", "--offline", "--manifest-path"])
        .arg(format!("{}/Cargo.toml", root))
        .arg("--target-dir")
        .arg(target_dir);
    for (name, _) in env::vars_os() {
        if is_toolchain_variable(&name.to_string_lossy()) {
            command.env_remove(&name);
        }
    }
    for (name, value) in vars {
        command.env(name, value);
    }
    let output = command.output().expect("cargo could not be run");
    let stderr = String::from_utf8_lossy(&output.stderr).into_owned();
    (output.status.success(), stderr)
}

#[test]
fn toolchain_failures_are_explained() {
    let mut failures = Vec::new();
    for case in CASES {
        let stderr = failed_build(case);
        for text in case.says {
            if !stderr.contains(text) {
                failures.push(format!("{}: missing {:?} in:\n{}", case.name, text, stderr));
            }
        }
        for text in case.not {
            if stderr.contains(text) {
                failures.push(format!("{}: unexpected {:?} in:\n{}", case.name, text, stderr));
            }
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}

/// A stand-in for every tool a case names: it logs its name and arguments,
/// one line per run with tab-separated words, and fails, so that the build
/// stops after the compiles. Run as RUSTC_WRAPPER by cargo itself (with
/// rustc as its first argument), it runs rustc instead.
#[cfg(unix)]
const LOGGING_TOOL: &str = r#"#!/bin/sh
case "$1" in *rustc) exec "$@" ;; esac
line="$(basename "$0")"
for arg in "$@"; do line="$line	$arg"; done
printf '%s\n' "$line" >>"$GLOSSMARK_TOOL_LOG"
exit 1
"#;

/// The names under which the logging tool stands in for compilers and
/// wrappers; a case puts their directory first on PATH.
#[cfg(unix)]
const LOGGING_TOOL_NAMES: &[&str] = &[
    "SCCACHE.EXE",
    "clang++",
    "g++-12",
    "ccache",
    "sccache",
    "my-wrapper",
    "clang-cache/bin/g++",
];

#[cfg(unix)]
struct CommandCase {
    name: &'static str,
    vars: &'static [(&'static str, &'static str)],
    /// The program of the first compile, and words its arguments must hold
    /// in this order.
    program: &'static str,
    in_order: &'static [&'static str],
    /// Words that none of its arguments may be.
    not: &'static [&'static str],
}

#[cfg(unix)]
const COMMAND_CASES: &[CommandCase] = &[
    // Wrappers are known in any case.
    CommandCase {
        name: "upper-case-wrapper",
        vars: &[("CXX", "SCCACHE.EXE g++-12")],
        program: "SCCACHE.EXE",
        in_order: &["g++-12", "-std=c++17", "-c", "*.cpp", "-o"],
        not: &[],
    },
    CommandCase {
        name: "gnu-clang",
        vars: &[("CXX", "clang++")],
        program: "clang++",
        in_order: &[
            "-std=c++17",
            "-fPIC",
            "-fvisibility=hidden",
            "-O0",
            "-g1",
            "--target=*",
            "-I",
            "-c",
            "*.cpp",
            "-o",
        ],
        not: &["/std:c++17", "/MD", "--"],
    },
    // The first word is the program, the rest come before the script's own.
    // The family is the program's, whatever its folders are called: a GCC
    // in a folder named after Clang is not told the target.
    CommandCase {
        name: "gcc-in-a-clang-folder",
        vars: &[("CXX", "{tools}/clang-cache/bin/g++")],
        program: "g++",
        in_order: &["-std=c++17", "-fPIC", "-c"],
        not: &["--target=*"],
    },
    CommandCase {
        name: "leading-arguments",
        vars: &[("CXX", "g++-12  -DLEADING=1 -Wall")],
        program: "g++-12",
        in_order: &["-DLEADING=1", "-Wall", "-std=c++17", "-c"],
        not: &["/std:c++17"],
    },
    // A wrapper in CXX: the compiler after it is what is told the target,
    // and RUSTC_WRAPPER is not run as well.
    CommandCase {
        name: "wrapper-in-cxx",
        vars: &[("CXX", "ccache clang++"), ("RUSTC_WRAPPER", "sccache")],
        program: "ccache",
        in_order: &["clang++", "-std=c++17", "--target=*", "-c"],
        not: &["sccache"],
    },
    // A compiler cache as RUSTC_WRAPPER runs the compiler; another wrapper
    // of rustc does not, nor does a C++-only cache, which cannot be one.
    CommandCase {
        name: "rustc-wrapper-cache",
        vars: &[("CXX", "g++-12"), ("RUSTC_WRAPPER", "sccache")],
        program: "sccache",
        in_order: &["g++-12", "-std=c++17", "-c"],
        not: &[],
    },
    CommandCase {
        name: "rustc-wrapper-other",
        vars: &[("CXX", "g++-12"), ("RUSTC_WRAPPER", "my-wrapper")],
        program: "g++-12",
        in_order: &["-std=c++17", "-c"],
        not: &["my-wrapper"],
    },
    CommandCase {
        name: "rustc-wrapper-ccache",
        vars: &[("CXX", "g++-12"), ("RUSTC_WRAPPER", "ccache")],
        program: "g++-12",
        in_order: &["-std=c++17", "-c"],
        not: &["ccache"],
    },
];

/// What the build script tells cargo to link: with the platform's C++
/// runtime, the objects as they are, then the runtime, both as link
/// arguments; with the runtime that CXXSTDLIB names (empty: none), the
/// archive and the runtime as libraries. `true` stands in for the compiler
/// and the archiver, so the script runs to its end without compiling
/// anything; the build then fails where the linker finds no objects.
#[cfg(unix)]
#[test]
fn the_cxx_runtime_follows_cxxstdlib() {
    let platform: &str = if cfg!(any(
        target_os = "macos",
        target_os = "ios",
        target_os = "freebsd",
        target_os = "openbsd"
    )) {
        "-lc++"
    } else if cfg!(target_os = "android") {
        "-lc++_shared"
    } else {
        "-lstdc++"
    };
    let lines = |lines: &[&str]| -> Vec<String> { lines.iter().map(|line| line.to_string()).collect() };
    let objects = format!("arg {}", platform);
    // Without debug info, the standard library's is stripped too, where the
    // linkers take GNU's `-S`.
    let mut stripped = lines(&["arg objects", &objects]);
    if cfg!(any(
        target_os = "linux",
        target_os = "android",
        target_os = "freebsd",
        target_os = "netbsd",
        target_os = "openbsd"
    )) {
        stripped.push("arg -Wl,-S".to_string());
    }
    type Vars = &'static [(&'static str, &'static str)];
    let cases: [(&'static str, Vars, Vec<String>); 5] = [
        ("runtime-default", &[], lines(&["arg objects", &objects])),
        (
            "runtime-no-debug-info",
            &[("CARGO_PROFILE_DEV_DEBUG", "false")],
            stripped,
        ),
        (
            "runtime-empty",
            &[("CXXSTDLIB", "")],
            lines(&["lib static=glossmark_engine"]),
        ),
        (
            "runtime-static",
            &[("CXXSTDLIB", "static=stdc++")],
            lines(&["lib static=glossmark_engine", "lib static=stdc++"]),
        ),
        (
            "runtime-host",
            &[("HOST_CXXSTDLIB", "c++"), ("CXXSTDLIB", "")],
            lines(&["lib static=glossmark_engine", "lib c++"]),
        ),
    ];
    let mut failures = Vec::new();
    for (name, vars, expected) in cases {
        let build = Case {
            name,
            vars,
            says: &[],
            not: &[],
        };
        let stand_in = std::ffi::OsStr::new("true");
        failed_build_with(&build, &[("CXX", stand_in), ("AR", stand_in)]);
        let linked = link_lines(name);
        if linked != expected {
            failures.push(format!("{}: linked {:?}, expected {:?}", name, linked, expected));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}

/// What the build script of case `name` told cargo to link: `lib` and a
/// `rustc-link-lib` value, or `arg` and a `rustc-link-arg` one, where
/// `arg objects` stands for the units' objects, `unit0.o` on, two or three
/// as cargo's jobs choose.
#[cfg(unix)]
fn link_lines(name: &str) -> Vec<String> {
    let build = PathBuf::from(env!("CARGO_TARGET_TMPDIR"))
        .join("build-script")
        .join(name)
        .join("debug")
        .join("build");
    let mut lines = Vec::new();
    let mut objects: Vec<String> = Vec::new();
    for entry in std::fs::read_dir(&build).expect("no build directory") {
        let output = entry.unwrap().path().join("output");
        if let Ok(text) = std::fs::read_to_string(&output) {
            for line in text.lines() {
                if let Some(lib) = line.strip_prefix("cargo:rustc-link-lib=") {
                    lines.push(format!("lib {}", lib));
                } else if let Some(arg) = line.strip_prefix("cargo:rustc-link-arg=") {
                    let file = Path::new(arg).file_name().and_then(|f| f.to_str());
                    match file {
                        Some(object) if object.ends_with(".o") => objects.push(object.to_string()),
                        _ => lines.push(format!("arg {}", arg)),
                    }
                    if objects.len() == 1 {
                        lines.push("arg objects".to_string());
                    }
                }
            }
        }
    }
    let numbered: Vec<String> = (0..objects.len()).map(|k| format!("unit{}.o", k)).collect();
    assert!(
        objects.is_empty() || (objects == numbered && (objects.len() == 2 || objects.len() == 3)),
        "{}: linked the objects {:?}",
        name,
        objects
    );
    lines
}

#[cfg(unix)]
/// Whether `words` holds each of `in_order`, in that order: a word as it
/// is, or, ending in `*`, any word that starts with the rest, or, starting
/// with `*`, any word that ends with the rest.
fn holds_in_order(words: &[&str], in_order: &[&str]) -> Result<(), String> {
    let mut at = 0;
    for expected in in_order {
        let matches = |word: &&str| match (expected.strip_suffix('*'), expected.strip_prefix('*')) {
            (Some(start), _) => word.starts_with(start),
            (_, Some(end)) => word.ends_with(end),
            _ => word == expected,
        };
        match words[at..].iter().position(matches) {
            Some(found) => at += found + 1,
            None => return Err(format!("no {:?} after word {}", expected, at)),
        }
    }
    Ok(())
}

#[cfg(unix)]
/// The host's triple, which the build script gets as `TARGET`.
fn host() -> String {
    let rustc = env::var("RUSTC").unwrap_or_else(|_| "rustc".to_string());
    let output = Command::new(rustc).arg("-vV").output().expect("rustc could not be run");
    let text = String::from_utf8_lossy(&output.stdout).into_owned();
    let line = text
        .lines()
        .find(|line| line.starts_with("host: "))
        .expect("rustc -vV names no host");
    line["host: ".len()..].to_string()
}

/// The logging tool under each of its names, in the folder `folder` (one
/// for each test, as a script cannot be written while another test runs
/// it), and PATH with that folder first.
#[cfg(unix)]
fn logging_tools(folder: &str) -> (PathBuf, std::ffi::OsString) {
    use std::os::unix::fs::PermissionsExt;
    let tools = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join(folder);
    for name in LOGGING_TOOL_NAMES {
        let path = tools.join(name);
        std::fs::create_dir_all(path.parent().unwrap()).unwrap();
        std::fs::write(&path, LOGGING_TOOL).unwrap();
        std::fs::set_permissions(&path, std::fs::Permissions::from_mode(0o755)).unwrap();
    }
    let mut path = tools.clone().into_os_string();
    path.push(":");
    path.push(env::var_os("PATH").unwrap_or_default());
    (tools, path)
}

/// Whether `word` is `pattern`, or, with `pattern` ending in `*`, starts
/// with the rest.
#[cfg(unix)]
fn is_word(word: &str, pattern: &str) -> bool {
    match pattern.strip_suffix('*') {
        Some(start) => word.starts_with(start),
        None => word == pattern,
    }
}

#[cfg(unix)]
#[test]
fn each_compiler_family_gets_its_command() {
    let (tools, path) = logging_tools("build-script-tools");
    let host = host();
    let mut failures = Vec::new();
    for case in COMMAND_CASES {
        let log = tools.join(format!("{}.log", case.name));
        let _ = std::fs::remove_file(&log);
        let vars: Vec<(&str, String)> = case
            .vars
            .iter()
            .map(|(name, value)| (*name, value.replace("{tools}", &tools.to_string_lossy())))
            .collect();
        let mut more: Vec<(&str, &std::ffi::OsStr)> = vars
            .iter()
            .map(|(name, value)| (*name, std::ffi::OsStr::new(value)))
            .collect();
        more.push(("PATH", path.as_os_str()));
        more.push(("GLOSSMARK_TOOL_LOG", log.as_os_str()));
        let build = Case {
            name: case.name,
            vars: &[],
            says: &[],
            not: &[],
        };
        failed_build_with(&build, &more);
        let logged = std::fs::read_to_string(&log).unwrap_or_default();
        let first = logged.lines().next().unwrap_or("");
        let words: Vec<&str> = first.split('\t').collect();
        let target = format!("--target={}", host);
        if words[0] != case.program {
            failures.push(format!("{}: ran {:?}, not {}", case.name, first, case.program));
            continue;
        }
        if let Err(why) = holds_in_order(&words[1..], case.in_order) {
            failures.push(format!("{}: {} in {:?}", case.name, why, first));
        }
        for word in &words[1..] {
            if case.not.iter().any(|not| is_word(word, not)) || (word.starts_with("--target=") && *word != target) {
                failures.push(format!("{}: unexpected {:?} in {:?}", case.name, word, first));
            }
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}

/// The build script runs again when the variable that named a tool
/// changes, or RUSTC_WRAPPER: the second build, in the first one's target
/// directory, must run the newly named program. The first build's
/// compiler and archiver are `true`, so its build script succeeds (the
/// build then fails where rustc finds no archive); a failed build script
/// would run again anyway.
#[cfg(unix)]
#[test]
fn a_changed_tool_variable_runs_the_build_script_again() {
    let (tools, path) = logging_tools("build-script-rerun-tools");
    let stand_in = std::ffi::OsStr::new("true");
    type Vars = &'static [(&'static str, &'static str)];
    // The variables of the first build, those of the second, and the
    // program that the second build's first compile must run.
    let cases: [(&str, Vars, Vars, &str); 3] = [
        ("rerun-cxx", &[("CXX", "true")], &[("CXX", "clang++")], "clang++"),
        (
            "rerun-host-cxx",
            &[("HOST_CXX", "true")],
            &[("HOST_CXX", "g++-12")],
            "g++-12",
        ),
        (
            "rerun-rustc-wrapper",
            &[("CXX", "true")],
            &[("CXX", "true"), ("RUSTC_WRAPPER", "sccache")],
            "sccache",
        ),
    ];
    let mut failures = Vec::new();
    for (name, first, second, program) in cases {
        let target_dir = target_dir(name);
        let _ = std::fs::remove_dir_all(&target_dir);
        let log = tools.join(format!("{}.log", name));
        let _ = std::fs::remove_file(&log);
        for vars in [first, second] {
            let mut all: Vec<(&str, &std::ffi::OsStr)> = vars
                .iter()
                .map(|(name, value)| (*name, std::ffi::OsStr::new(value)))
                .collect();
            all.push(("AR", stand_in));
            all.push(("PATH", path.as_os_str()));
            all.push(("GLOSSMARK_TOOL_LOG", log.as_os_str()));
            let (succeeded, stderr) = build_in(&target_dir, &all);
            assert!(!succeeded, "{}: the build succeeded:\n{}", name, stderr);
        }
        let logged = std::fs::read_to_string(&log).unwrap_or_default();
        let ran = logged.lines().next().unwrap_or("").split('\t').next().unwrap_or("");
        if ran != program {
            failures.push(format!("{}: the second build ran {:?}, not {}", name, ran, program));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}
