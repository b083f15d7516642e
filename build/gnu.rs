//! The GNU family of compilers (GCC, and Clang's GNU-style driver): their
//! options.

use crate::family::Family;
use crate::tools::{add, add_includes, contains, kept, Build, Kept};
use std::ffi::OsString;
use std::mem::ManuallyDrop;

/// The flags of every compile after the standard and `-fPIC`: hidden
/// visibility, since the library is loaded into the compiler's own process,
/// which carries its own C++ runtime and LLVM, so only the C entry points
/// may be visible; `-pipe` lets the assembler run beside the compiler
/// instead of after it.
const FLAGS: &[&str] = &["-fvisibility=hidden", "-fvisibility-inlines-hidden", "-pipe"];

/// Every compile's options but CXXFLAGS: the family's, the optimisation
/// level, debug info, the machine the proc-macro runs on, and the engine's
/// include directories.
pub fn compile_flags(build: &Build, family: &Family) -> Kept<Vec<OsString>> {
    let mut flags: Kept<Vec<OsString>> = kept(Vec::new());
    add(&mut flags, STANDARD, "");
    // The library is loaded as a shared object. Windows' objects need no
    // such option: GCC ignores it there, and Clang refuses it for MSVC's
    // targets.
    #[cfg(not(windows))]
    add(&mut flags, "-fPIC", "");
    for flag in FLAGS {
        add(&mut flags, flag, "");
    }
    add(&mut flags, "-O", optimisation(&build.opt_level));
    // Line tables and function names are what a backtrace through the
    // engine needs and cost far less to compile than full info;
    // `CXXFLAGS=-g` comes later on the command line and asks for all.
    if build.debug {
        add(&mut flags, "-g1", "");
    }
    // The machine the proc-macro runs on, which need not be the compiler's
    // default: a 32-bit toolchain on a 64-bit system, an x86_64 one under
    // Rosetta. Apple's compilers take `-arch`, other Clangs the target (but
    // not Rust's RISC-V names, which carry extension letters that Clang
    // does not know), GCC `-m32` or `-m64` on x86.
    let arch = build.arch.as_str();
    if *build.vendor == "apple" {
        add(&mut flags, "-arch", "");
        add(&mut flags, if arch == "aarch64" { "arm64" } else { arch }, "");
    } else if matches!(family, Family::Clang) {
        if !contains(build.target.as_bytes(), b"riscv") {
            add(&mut flags, "--target=", &build.target);
        }
    } else if arch == "x86" {
        add(&mut flags, "-m32", "");
    } else if arch == "x86_64" {
        add(&mut flags, "-m64", "");
    }
    add_includes(&mut flags, "-I", &build.root);
    flags
}

/// The `-O` level for cargo's `OPT_LEVEL`. Cargo's `opt-level = 0` is what
/// proc-macros get by default in every profile. The engine is plain code
/// without templates to inline, so `-O0` compiles a third faster than
/// `-Og`; it then expands a large enum in under 0.1 ms, which vanishes next
/// to rustc's own work.
pub fn optimisation(opt_level: &str) -> &str {
    if opt_level.is_empty() {
        "0"
    } else {
        opt_level
    }
}

/// The arguments that compile `source` into `object`.
pub fn unit_args(source: OsString, object: &OsString) -> Kept<Vec<OsString>> {
    let source = kept(source);
    let mut args: Kept<Vec<OsString>> = kept(Vec::new());
    add(&mut args, "-c", "");
    args.push(ManuallyDrop::into_inner(source));
    add(&mut args, "-o", "");
    args.push(object.clone());
    args
}

const STANDARD: &str = "-std=c++17";

/// The options that ask for C++17 and only check a source.
pub const SYNTAX_CHECK: [&str; 2] = [STANDARD, "-fsyntax-only"];
