//! What only a Windows host needs: the cl family's flags and MSVC's archive
//! (`cl`), the tools' defaults, and the advice for Windows. Each function
//! here stands for the GNU module's function of the same name, and chooses
//! between the two families.

pub mod cl;

use crate::gnu;
use crate::tools::{self, Build, Hints, Tool};
use std::ffi::OsString;
use std::mem::ManuallyDrop;
use std::process::Command;

fn msvc(build: &Build) -> bool {
    build.env == "msvc"
}

/// The compiler and the archiver that the variables name, or the target's
/// defaults.
pub fn find_tools(build: &Build) -> (Tool, Tool) {
    let msvc = msvc(build);
    let mut compiler = Tool::from_env("CXX", &build.target, if msvc { "cl.exe" } else { "c++" }, "the default");
    let program = compiler.program();
    compiler.cl = cl::is_cl(&program);
    compiler.clang = tools::contains(program.as_bytes(), b"clang");
    compiler.wrapper = tools::rustc_wrapper(&compiler);
    let archiver = Tool::from_env("AR", &build.target, if msvc { "lib.exe" } else { "ar" }, "the default");
    (compiler, archiver)
}

pub fn compile_flags(build: &Build, compiler: &Tool) -> Vec<OsString> {
    if !compiler.cl {
        return gnu::compile_flags(build, compiler);
    }
    cl::compile_flags(&cl::Settings {
        opt_level: &build.opt_level,
        debug: build.debug,
        target_features: &build.features,
        clang_target: if compiler.clang { Some(&build.target) } else { None },
        root: &build.root,
    })
}

pub fn unit_args(compiler: &Tool, source: OsString, object: &OsString) -> Vec<OsString> {
    if compiler.cl {
        cl::unit_args(source, object, compiler.clang)
    } else {
        gnu::unit_args(compiler, source, object)
    }
}

pub fn syntax_check(compiler: &Tool) -> [&'static str; 2] {
    if compiler.cl {
        cl::SYNTAX_CHECK
    } else {
        gnu::syntax_check(compiler)
    }
}

/// MSVC's linker reads `glossmark_engine.lib` from lib.exe (or a
/// stand-in that AR names), MinGW's `libglossmark_engine.a` from `ar`.
pub fn archive(build: &Build, archiver: &Tool) -> ManuallyDrop<Command> {
    if !msvc(build) {
        return gnu::archive(build, archiver);
    }
    let mut command = archiver.command();
    tools::add_args(&mut command, &cl::archive_args(&build.out_dir));
    command
}

pub fn platform_runtime(build: &Build) -> Option<&'static str> {
    cl::platform_runtime(msvc(build))
}

/// The advice for a Windows host, with MSVC's tools or MinGW's.
pub fn hints(build: &Build) -> &'static Hints {
    if msvc(build) {
        &cl::MSVC
    } else {
        &cl::MINGW
    }
}
