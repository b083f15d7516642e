//! The Windows host: its compilers (the cl family, with MSVC's archive, or
//! MinGW-w64's GNU family), found as rustc and Rust's C/C++ build
//! convention find them, outside a Developer prompt too (`discover`, with
//! the choices in `layout`), the C++ runtime and the advice for each
//! toolchain (`toolchains`). Each public function here stands for the
//! function of the same name in `unix.rs`, the other hosts'.

pub mod discover;
pub mod layout;
pub mod toolchains;

use crate::family::Family;
use crate::tools::{self, concat, default_source, Build, Hints, Kept, Tool};
use discover::{join, Prompt};
use std::ffi::OsString;
use std::mem::ManuallyDrop;
use std::process::Command;

/// What Visual Studio's tools need in their environment: its headers and
/// the SDK's (when found), and the folders of their DLLs.
#[derive(Clone)]
pub struct Environment {
    pub include: Option<OsString>,
    pub path: OsString,
}

/// Gives a command the environment that its tool needs, if any.
pub fn set_environment(command: &mut Command, environment: &Option<Environment>) {
    if let Some(environment) = environment {
        if let Some(include) = &environment.include {
            let _ = command.env("INCLUDE", include);
        }
        let _ = command.env("PATH", &environment.path);
    }
}

fn msvc(build: &Build) -> bool {
    *build.env == "msvc"
}

/// The compiler and the archiver. CXX and AR always win. On MSVC, the
/// defaults are those of a Developer prompt that builds for the target, or
/// else Visual Studio's as its installer finds them, with the environment
/// they need, which a cl-style compiler or a Clang that CXX names gets too.
pub fn find_tools(build: &Build) -> (Kept<Tool>, Kept<Tool>) {
    let msvc = msvc(build);
    let mut compiler = Tool::compiler_from_env(&build.target, if msvc { "cl.exe" } else { "c++" });
    let mut archiver = Tool::from_env("AR", &build.target, if msvc { "lib.exe" } else { "ar" });
    compiler.wrapper = tools::rustc_wrapper(&compiler);
    if !msvc {
        return (compiler, archiver);
    }
    let prompt = tools::kept(Prompt::from_env());
    let default_compiler = compiler.unset.is_some();
    // A Clang reads Visual Studio's and the SDK's headers from INCLUDE too,
    // through either of its drivers; they go before an INCLUDE already
    // set, which need not hold them.
    let compiler_needs_environment = default_compiler || !matches!(compiler.family, Family::Gcc);
    if !(compiler_needs_environment || archiver.unset.is_some()) || prompt.builds_for(&build.arch) {
        return (compiler, archiver);
    }
    // Tools that the variables name may do without Visual Studio (an
    // INCLUDE of their own in CXXFLAGS, say), and lib.exe needs no SDK:
    // only a default compiler that is not there stops the build here. A
    // default lib.exe that is not there is said to be missing after the
    // compiles.
    let found = match discover::discover(build, &prompt) {
        Ok(found) => found,
        Err(why) if default_compiler => fail_to_find(build, &why),
        Err(_) => return (compiler, archiver),
    };
    let environment = Environment {
        include: match found.include {
            Ok(include) => Some(include),
            Err(why) if default_compiler => fail_to_find(build, &why),
            Err(_) => None,
        },
        path: found.path,
    };
    if let Some(tried) = &archiver.unset {
        archiver = Tool::new(join(&found.bin, "lib.exe"), default_source("Visual Studio's", tried));
        archiver.environment = Some(environment.clone());
    }
    if let Some(tried) = &compiler.unset {
        let mut found_compiler = Tool::new(join(&found.bin, "cl.exe"), default_source("Visual Studio's", tried));
        found_compiler.family = Family::Cl;
        found_compiler.wrapper = compiler.wrapper.take();
        compiler = found_compiler;
    }
    if compiler_needs_environment && environment.include.is_some() {
        compiler.environment = Some(environment);
    }
    (compiler, archiver)
}

fn fail_to_find(build: &Build, why: &str) -> ! {
    tools::fail(&concat(&[
        "could not find Visual Studio's C++ tools for ",
        &build.target,
        ": ",
        why,
        ".\nglossmark's engine is C++17 and needs a C++ compiler: ",
        toolchains::INSTALL_VISUAL_STUDIO,
        "; or build in a Developer Command Prompt; or name the tools with CXX and AR (or CXX_<target>, AR_<target>), and INCLUDE.",
    ]))
}

/// MSVC's linker reads `glossmark_engine.lib` from lib.exe (or a
/// stand-in that AR names), MinGW's `libglossmark_engine.a` from `ar`.
pub fn archive(build: &Build, archiver: &Tool) -> ManuallyDrop<Command> {
    if !msvc(build) {
        return tools::ar_archive(build, archiver);
    }
    let mut command = archiver.command();
    tools::add_args(&mut command, &crate::cl::archive_args(&build.out_dir));
    command
}

/// Windows's linkers get an archive (`NAME.lib` for MSVC's, `libNAME.a`
/// for MinGW's), so nothing is linked here: returns false.
pub fn link_objects(_: &Build, _: &[OsString]) -> bool {
    false
}

/// No link flag is added on Windows: `link.exe` takes no GNU flags, and
/// MinGW's proc-macro links as cargo has it.
pub fn strip_debug_info(_: &Build) -> Option<&'static str> {
    None
}

pub fn platform_runtime(build: &Build) -> Option<&'static str> {
    toolchains::platform_runtime(msvc(build))
}

/// The advice for a Windows host, with MSVC's tools or MinGW's.
pub fn hints(build: &Build) -> &'static Hints {
    if msvc(build) {
        &toolchains::MSVC
    } else {
        &toolchains::MINGW
    }
}
