//! The cl family of compilers (MSVC's `cl.exe`, `clang-cl`), MSVC's
//! archive, the C++ runtime on Windows and the advice for Windows hosts.
//! Nothing here calls the system, so the tests check it on any host.

use crate::tools::{add, add_includes, contains, same_ignoring_case, Hints};
use std::ffi::OsString;

/// Whether a compiler named `program`, in any case, takes cl's options.
pub fn is_cl(program: &str) -> bool {
    let program = program.as_bytes();
    ends_with(program, b"cl") || ends_with(program, b"cl.exe") || contains(program, b"clang-cl")
}

/// The flags of every compile: standard C++ exceptions, and sources read
/// as UTF-8.
const FLAGS: &[&str] = &["/nologo", "/std:c++17", "/EHsc", "/utf-8"];

/// What the cl-style options depend on.
pub struct Settings<'a> {
    /// Cargo's `OPT_LEVEL`.
    pub opt_level: &'a str,
    /// Whether the profile asks for debug info.
    pub debug: bool,
    /// Cargo's `CARGO_CFG_TARGET_FEATURE`.
    pub target_features: &'a str,
    /// The target to tell clang-cl; none for cl.exe.
    pub clang_target: Option<&'a str>,
    /// The crate's root.
    pub root: &'a OsString,
}

/// Every compile's options but CXXFLAGS.
pub fn compile_flags(settings: &Settings) -> Vec<OsString> {
    let mut flags: Vec<OsString> = Vec::new();
    for flag in FLAGS {
        add(&mut flags, flag, "");
    }
    add(&mut flags, runtime_flag(settings.target_features), "");
    add(&mut flags, optimisation(settings.opt_level), "");
    // Into each object, so that no PDB file is shared.
    if settings.debug {
        add(&mut flags, "/Z7", "");
    }
    if let Some(target) = settings.clang_target {
        add(&mut flags, "--target=", target);
    }
    add_includes(&mut flags, "/I", settings.root);
    flags
}

/// The C runtime that the Rust target links: the DLL one unless
/// `crt-static`.
pub fn runtime_flag(target_features: &str) -> &'static str {
    if contains(target_features.as_bytes(), b"crt-static") {
        "/MT"
    } else {
        "/MD"
    }
}

/// cl's option for cargo's `OPT_LEVEL`: `/O1` favours size, as `s` and `z`
/// ask, and `1` is the nearest cl has.
pub fn optimisation(opt_level: &str) -> &'static str {
    match opt_level.as_bytes() {
        b"" | b"0" => "/Od",
        b"1" | b"s" | b"z" => "/O1",
        _ => "/O2",
    }
}

/// The arguments that compile `source` into `object`. clang-cl takes a path
/// like `/Users/...` for an option (`/U`) unless the options end first;
/// cl.exe does not know `--`.
pub fn unit_args(source: OsString, object: &OsString, clang: bool) -> Vec<OsString> {
    let mut output = OsString::from("/Fo");
    output.push(object);
    let mut args: Vec<OsString> = Vec::new();
    add(&mut args, "/c", "");
    args.push(output);
    if clang {
        add(&mut args, "--", "");
    }
    args.push(source);
    args
}

/// The options that ask for C++17 and only check a source.
pub const SYNTAX_CHECK: [&str; 2] = ["/std:c++17", "/Zs"];

/// The arguments that make MSVC's `glossmark_engine.lib`, which its
/// linker reads, before the objects.
pub fn archive_args(out_dir: &OsString) -> [OsString; 2] {
    let mut output = OsString::from("/OUT:");
    output.push(out_dir);
    output.push("/glossmark_engine.lib");
    ["/NOLOGO".into(), output]
}

/// The C++ runtime to link by default. MSVC's objects name theirs
/// themselves. On windows-gnu a shared libstdc++ is a DLL in MinGW's bin
/// directory, which need not be on the path of the compiler that loads the
/// proc-macro, so it is linked in (the thread library that it calls, Rust's
/// windows-gnu target links statically itself).
pub fn platform_runtime(msvc: bool) -> Option<&'static str> {
    if msvc {
        None
    } else {
        Some("static=stdc++")
    }
}

/// What to install: Visual Studio or its Build Tools with this workload,
/// which rustup's installer asks for too.
pub const INSTALL_VISUAL_STUDIO: &str = "install Visual Studio 2017 (15.7) or newer, or its Build Tools, with the \"Desktop development with C++\" workload (which rustup's installer also asks for)";

pub const MSVC: Hints = Hints {
    install_compiler: INSTALL_VISUAL_STUDIO,
    new_enough: "Visual Studio 2017 version 15.7 at least",
    install_archiver: "lib.exe comes with Visual Studio's C++ build tools: install Visual Studio 2017 (15.7) or newer, or its Build Tools, with the \"Desktop development with C++\" workload",
};

pub const MINGW: Hints = Hints {
    install_compiler:
        "install MinGW-w64's g++ (in MSYS2: `pacman -S mingw-w64-x86_64-gcc`) and put its bin directory on PATH",
    new_enough: "GCC 7 at least; in MSYS2: `pacman -S mingw-w64-x86_64-gcc`",
    install_archiver: "MinGW-w64's binutils have one (in MSYS2: `pacman -S mingw-w64-x86_64-binutils`)",
};

/// Whether `text` ends with `end`, which is in lower case, in any case.
fn ends_with(text: &[u8], end: &[u8]) -> bool {
    text.len() >= end.len() && same_ignoring_case(&text[text.len() - end.len()..text.len()], end)
}
