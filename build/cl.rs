//! The cl family of compilers (MSVC's `cl.exe`, `clang-cl`), which only a
//! Windows host has: their options, and those of MSVC's archiver. Nothing
//! here calls the system, so the tests check it on any host.

use crate::family::Family;
use crate::tools::{add, add_includes, contains, kept, Kept};
use std::ffi::OsString;
use std::mem::ManuallyDrop;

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
    /// The compiler's family: cl.exe or clang-cl, which is told the target.
    pub family: &'a Family,
    /// The target's triple.
    pub target: &'a str,
    /// The crate's root.
    pub root: &'a OsString,
}

/// Every compile's options but CXXFLAGS.
pub fn compile_flags(settings: &Settings) -> Kept<Vec<OsString>> {
    let mut flags: Kept<Vec<OsString>> = kept(Vec::new());
    for flag in FLAGS {
        add(&mut flags, flag, "");
    }
    add(&mut flags, runtime_flag(settings.target_features), "");
    add(&mut flags, optimisation(settings.opt_level), "");
    // Into each object, so that no PDB file is shared.
    if settings.debug {
        add(&mut flags, "/Z7", "");
    }
    if let Family::ClangCl = settings.family {
        add(&mut flags, "--target=", settings.target);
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
pub fn unit_args(source: OsString, object: &OsString, family: &Family) -> Kept<Vec<OsString>> {
    let source = kept(source);
    let mut output = OsString::from("/Fo");
    output.push(object);
    let mut args: Kept<Vec<OsString>> = kept(Vec::new());
    add(&mut args, "/c", "");
    args.push(output);
    if let Family::ClangCl = family {
        add(&mut args, "--", "");
    }
    args.push(ManuallyDrop::into_inner(source));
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
