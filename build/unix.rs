//! The hosts other than Windows: their compilers are of the GNU family
//! and their archiver is `ar`; the C++ runtime each system's compilers
//! link, and the advice for each.

use crate::tools::{cargo, text, Build, Hints, Kept, Tool};
use std::ffi::OsString;
use std::mem::ManuallyDrop;
use std::process::Command;

/// The compiler and the archiver that the variables name, or the defaults.
pub fn find_tools(build: &Build) -> (Kept<Tool>, Kept<Tool>) {
    let mut compiler = Tool::compiler_from_env(&build.target, "c++");
    compiler.wrapper = crate::tools::rustc_wrapper(&compiler);
    (compiler, Tool::from_env("AR", &build.target, "ar"))
}

pub fn archive(build: &Build, archiver: &Tool) -> ManuallyDrop<Command> {
    crate::tools::ar_archive(build, archiver)
}

/// Tells cargo to hand the objects to the linker as they are, as the
/// linkers of these systems take them, and the platform's C++ runtime
/// (`runtime_for`) as `-lNAME` after them: link arguments come after every
/// library that rustc names, and a shared library named before the objects
/// that need it is dropped by `--as-needed`. Returns true: the engine is
/// linked.
pub fn link_objects(build: &Build, objects: &[OsString]) -> bool {
    let mut index = 0;
    while index < objects.len() {
        cargo("rustc-link-arg", &text(&objects[index]));
        index += 1;
    }
    cargo("rustc-link-arg", runtime_for(&build.os)[1]);
    true
}

/// The link flag that leaves the standard library's debug info out of the
/// proc-macro when cargo asks for none (`DEBUG=false`, what a derive gets
/// by default): `-S` of GNU ld, gold, lld and mold, the linkers of these
/// systems, through the C compiler that rustc links with. Most of what the
/// linker would write is that debug info, so linking takes half the work.
/// Apple's ld64 writes none of it into the library anyway.
pub fn strip_debug_info(build: &Build) -> Option<&'static str> {
    match build.os.as_str() {
        _ if build.debug => None,
        "linux" | "android" | "freebsd" | "netbsd" | "openbsd" => Some("-Wl,-S"),
        _ => None,
    }
}

/// The C++ runtime that the system's compilers link by default.
pub fn platform_runtime(build: &Build) -> Option<&'static str> {
    Some(runtime_for(&build.os)[0])
}

/// The C++ runtime that the compilers of the system `os` link by default,
/// as `rustc-link-lib` takes it and as a linker argument.
pub fn runtime_for(os: &str) -> [&'static str; 2] {
    match os {
        "macos" | "ios" | "freebsd" | "openbsd" => ["dylib=c++", "-lc++"],
        // Android's C++ runtime (on a host such as Termux) is LLVM's, as a
        // shared library under that name.
        "android" => ["dylib=c++_shared", "-lc++_shared"],
        _ => ["dylib=stdc++", "-lstdc++"],
    }
}

const LINUX: Hints = Hints {
    install_compiler: "install one (on Debian or Ubuntu: `apt-get install g++` or `apt-get install clang`)",
    new_enough: "GCC 7 or Clang 5 at least; on Debian or Ubuntu: `apt-get install g++` or `apt-get install clang`",
    install_archiver: "Install binutils (on Debian or Ubuntu: `apt-get install binutils`)",
};

const APPLE: Hints = Hints {
    install_compiler: "install Xcode's command line tools (`xcode-select --install`)",
    new_enough: "Xcode 10 at least",
    install_archiver: "Xcode's command line tools have one (`xcode-select --install`)",
};

const OTHER: Hints = Hints {
    install_compiler: "install g++ or clang++ from the system's packages",
    new_enough: "GCC 7 or Clang 5 at least",
    install_archiver: "Install binutils or LLVM from the system's packages",
};

/// The advice for a host of this system.
pub fn hints(build: &Build) -> &'static Hints {
    match build.os.as_str() {
        "linux" => &LINUX,
        "macos" | "ios" => &APPLE,
        _ => &OTHER,
    }
}
