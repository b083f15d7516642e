//! The GNU family of compilers (GCC, Clang) and `ar`: their options, the
//! archive they make, the C++ runtime they link on each system, and the
//! advice for systems other than Windows.

#[cfg(not(windows))]
use crate::tools::Hints;
use crate::tools::{add, add_includes, join, Build, Tool};
use std::ffi::OsString;
use std::mem::ManuallyDrop;
use std::process::Command;

/// The flags of every compile: hidden visibility, since the library is
/// loaded into the compiler's own process, which carries its own C++
/// runtime and LLVM, so only the C entry points may be visible; `-pipe`
/// lets the assembler run beside the compiler instead of after it.
const FLAGS: &[&str] = &[
    "-std=c++17",
    "-fPIC",
    "-fvisibility=hidden",
    "-fvisibility-inlines-hidden",
    "-pipe",
];

/// The compiler and the archiver that the variables name, or the defaults.
#[cfg(not(windows))]
pub fn find_tools(build: &Build) -> (Tool, Tool) {
    let mut compiler = Tool::from_env("CXX", &build.target, "c++").0;
    compiler.clang = crate::tools::contains(compiler.program().as_bytes(), b"clang");
    compiler.wrapper = crate::tools::rustc_wrapper(&compiler);
    (compiler, Tool::from_env("AR", &build.target, "ar").0)
}

/// Every compile's options but CXXFLAGS: the family's, the optimisation
/// level, debug info, the machine the proc-macro runs on, and the engine's
/// include directories.
pub fn compile_flags(build: &Build, compiler: &Tool) -> Vec<OsString> {
    let mut flags: Vec<OsString> = Vec::new();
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
    // not Rust's RISC-V names, which carry extension letters), GCC `-m32` or
    // `-m64` on x86.
    let arch = build.arch.as_str();
    if build.vendor == "apple" {
        add(&mut flags, "-arch", "");
        add(&mut flags, if arch == "aarch64" { "arm64" } else { arch }, "");
    } else if compiler.clang && !crate::tools::contains(build.target.as_bytes(), b"riscv") {
        add(&mut flags, "--target=", &build.target);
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
pub fn unit_args(_: &Tool, source: OsString, object: &OsString) -> Vec<OsString> {
    let mut args: Vec<OsString> = Vec::new();
    add(&mut args, "-c", "");
    args.push(source);
    add(&mut args, "-o", "");
    args.push(object.clone());
    args
}

/// The options that ask for C++17 and only check a source.
pub fn syntax_check(_: &Tool) -> [&'static str; 2] {
    ["-std=c++17", "-fsyntax-only"]
}

/// `ar` adds the objects to `libglossmark_engine.a`, made anew.
pub fn archive(build: &Build, archiver: &Tool) -> ManuallyDrop<Command> {
    let path = join(&build.out_dir, "libglossmark_engine.a");
    let _ = ManuallyDrop::new(std::fs::remove_file(&path));
    let mut command = archiver.command();
    let _ = command.arg("crs").arg(&path);
    command
}

// The runtime and the advice for the systems other than Windows, which
// has its own.

/// The C++ runtime that the system's compilers link by default.
#[cfg(not(windows))]
pub fn platform_runtime(build: &Build) -> Option<&'static str> {
    Some(runtime_for(&build.os))
}

/// The C++ runtime that the compilers of the system `os` link by default.
#[cfg(not(windows))]
pub fn runtime_for(os: &str) -> &'static str {
    match os {
        "macos" | "ios" | "freebsd" | "openbsd" => "dylib=c++",
        // Android's C++ runtime (on a host such as Termux) is LLVM's, as a
        // shared library under that name.
        "android" => "dylib=c++_shared",
        _ => "dylib=stdc++",
    }
}

#[cfg(not(windows))]
const LINUX: Hints = Hints {
    install_compiler: "install one (on Debian or Ubuntu: `apt-get install g++` or `apt-get install clang`)",
    new_enough: "GCC 7 or Clang 5 at least; on Debian or Ubuntu: `apt-get install g++` or `apt-get install clang`",
    install_archiver: "Install binutils (on Debian or Ubuntu: `apt-get install binutils`)",
};

#[cfg(not(windows))]
const APPLE: Hints = Hints {
    install_compiler: "install Xcode's command line tools (`xcode-select --install`)",
    new_enough: "Xcode 10 at least",
    install_archiver: "Xcode's command line tools have one (`xcode-select --install`)",
};

#[cfg(not(windows))]
const OTHER: Hints = Hints {
    install_compiler: "install g++ or clang++ from the system's packages",
    new_enough: "GCC 7 or Clang 5 at least",
    install_archiver: "Install binutils or LLVM from the system's packages",
};

/// The advice for a host of this system.
#[cfg(not(windows))]
pub fn hints(build: &Build) -> &'static Hints {
    match build.os.as_str() {
        "linux" => &LINUX,
        "macos" | "ios" => &APPLE,
        _ => &OTHER,
    }
}
