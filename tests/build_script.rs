//! What the build script says when the C++ toolchain is missing or fails:
//! each message names the tool, where its name came from, and what to do.
//! Every case builds this crate anew, in a target directory of its own, with
//! the toolchain variables set as the case says.

use std::env;
use std::path::PathBuf;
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
            "could not run the C++ compiler \"/nonexistent/c++\" (from CXX): it was not found.",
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
    Case {
        name: "missing-archiver",
        vars: &[("AR", "/nonexistent/ar")],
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
    ["CXX", "CXXFLAGS", "AR"]
        .iter()
        .any(|tool| base == *tool || base.starts_with(&format!("{}_", tool)))
}

/// Builds the crate with `case.vars` as the only toolchain variables and
/// returns what cargo printed; the build must fail.
fn failed_build(case: &Case) -> String {
    let root = env!("CARGO_MANIFEST_DIR");
    let target_dir = PathBuf::from(env!("CARGO_TARGET_TMPDIR"))
        .join("build-script")
        .join(case.name);
    let _ = std::fs::remove_dir_all(&target_dir);
    let cargo = env::var("CARGO").unwrap_or_else(|_| "cargo".to_string());
    let mut command = Command::new(cargo);
    command
        .args(["build", "--quiet", "--offline", "--manifest-path"])
        .arg(format!("{}/Cargo.toml", root))
        .arg("--target-dir")
        .arg(&target_dir);
    for (name, _) in env::vars_os() {
        if is_toolchain_variable(&name.to_string_lossy()) {
            command.env_remove(&name);
        }
    }
    for (name, value) in case.vars {
        command.env(name, value);
    }
    let output = command.output().expect("cargo could not be run");
    let stderr = String::from_utf8_lossy(&output.stderr).into_owned();
    assert!(
        !output.status.success(),
        "{}: the build succeeded:\n{}",
        case.name,
        stderr
    );
    stderr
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
