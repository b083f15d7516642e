//! Compiles the C++ engine with the system's C++ compiler, one process per
//! translation unit, all running at once, and links the objects into the
//! proc-macro: as they are where the linker takes them so, or else through
//! an archive.
//!
//! Compilers come in two families. GNU-style ones (GCC, Clang) take `-`
//! flags; on a Windows host, cl-style ones (MSVC's `cl.exe`, `clang-cl`)
//! take `/` flags. Where there is an archive (on Windows, or with the C++
//! runtime that CXXSTDLIB names), it follows the target: MSVC's linker
//! reads `NAME.lib` from `lib.exe`, every other one `libNAME.a` from `ar`.
//!
//! A proc-macro's build script runs on the machine that the proc-macro is
//! built for, so what only a Windows host needs is compiled only there
//! (`#[cfg(windows)]`). This script is compiled before anything else on
//! every cold build of a crate that uses the derive, so it is kept small.

// The compiler families' options: GNU-style everywhere, cl-style on a
// Windows host only.
#[cfg(windows)]
mod cl;
mod family;
mod gnu;
mod tools;

// The host: each of these modules gives the same functions (`find_tools`,
// `archive`, `platform_runtime`, `hints`).
#[cfg(not(windows))]
mod unix;
#[cfg(not(windows))]
use unix as host;
#[cfg(windows)]
mod windows;
#[cfg(windows)]
use windows as host;

use family::Family;
use std::ffi::OsString;
use std::mem::ManuallyDrop;
use std::process::Stdio;
use tools::{add_args, cargo, concat, fail, join, kept, push_words, text, Build, Hints, Kept, Setting, Tool};

/// The engine's translation units, in the file that CMake and the checks
/// read too: its first line lists the two-unit set, its second the
/// three-unit one, each unit a path from the crate root, the paths
/// separated by spaces. Each unit includes a group of the engine's source
/// files: few units compile faster than many, since each pays for its
/// headers once. Two keep two cores busy; where cargo lets three or more
/// compilers run, the same code in three units finishes sooner. Four would
/// finish sooner still on four idle cores, but cost more cpu than the time
/// they save, cpu that the build's other jobs would use (MEASUREMENTS.md).
const UNIT_LISTS: &str = include_str!("../engine/src/units.txt");

fn main() {
    // What main holds is kept until the process ends (`tools::Kept`).
    let build = Build::from_env();
    cargo("rerun-if-changed", "build");
    cargo("rerun-if-changed", "engine/src");
    cargo("rerun-if-changed", "engine/include");
    let hints = host::hints(&build);
    let tools = host::find_tools(&build);
    let (compiler, archiver) = (&tools.0, &tools.1);
    let mut flags = compile_flags(&build, compiler);
    if let Setting::Set { value: extra, .. } = tools::lookup("CXXFLAGS", &build.target) {
        let _ = push_words(&text(&extra), &mut flags);
    }
    let objects = compile(&build, compiler, &flags, hints);
    link(&build, &objects, archiver, hints);
}

/// The engine's units, and where the two-unit set ends among them: the
/// three-unit set follows it.
fn unit_lists() -> (Kept<Vec<OsString>>, usize) {
    let mut lists = kept(Vec::new());
    let two = push_words(UNIT_LISTS, &mut lists);
    (lists, two)
}

/// Every compile's options but CXXFLAGS, as the compiler's family has them.
fn compile_flags(build: &Build, compiler: &Tool) -> Kept<Vec<OsString>> {
    match compiler.family {
        Family::Gcc | Family::Clang => gnu::compile_flags(build, &compiler.family),
        #[cfg(windows)]
        Family::Cl | Family::ClangCl => cl::compile_flags(&cl::Settings {
            opt_level: &build.opt_level,
            debug: build.debug,
            target_features: &build.features,
            family: &compiler.family,
            target: &build.target,
            root: &build.root,
        }),
    }
}

/// The arguments that compile `source` into `object`.
fn unit_args(compiler: &Tool, source: OsString, object: &OsString) -> Kept<Vec<OsString>> {
    match compiler.family {
        Family::Gcc | Family::Clang => gnu::unit_args(source, object),
        #[cfg(windows)]
        Family::Cl | Family::ClangCl => cl::unit_args(source, object, &compiler.family),
    }
}

/// The options that ask for C++17 and only check a source.
fn syntax_check(family: &Family) -> [&'static str; 2] {
    match family {
        Family::Gcc | Family::Clang => gnu::SYNTAX_CHECK,
        #[cfg(windows)]
        Family::Cl | Family::ClangCl => cl::SYNTAX_CHECK,
    }
}

/// Compiles the units, every compiler at once: the units are few, and the
/// slowest one bounds the build whatever the order. Returns the objects.
fn compile(build: &Build, compiler: &Tool, flags: &[OsString], hints: &Hints) -> Kept<Vec<OsString>> {
    let (lists, two) = unit_lists();
    let units = match build.jobs.as_str() {
        "" | "1" | "2" => &lists[0..two],
        _ => &lists[two..lists.len()],
    };
    let mut children = kept(Vec::new());
    let mut objects: Kept<Vec<OsString>> = kept(Vec::new());
    let mut not_run = kept(None);
    for unit in units {
        // unit0.o, unit1.o...: there are fewer than ten.
        let mut name = kept(String::from("unit"));
        name.push((b'0' + children.len() as u8) as char);
        name.push_str(".o");
        let object = kept(join(&build.out_dir, &name));
        let mut command = compiler.command();
        add_args(&mut command, flags);
        add_args(
            &mut command,
            &unit_args(compiler, join(&build.root, &text(unit)), &object),
        );
        match tools::spawn(&mut command) {
            Ok(child) => children.push(child),
            Err(why) => {
                *not_run = Some(why);
                break;
            }
        }
        objects.push(ManuallyDrop::into_inner(object));
    }
    // When a compiler could not be started, the ones already started finish
    // before the build stops.
    let mut failed = kept(String::new());
    let mut index = 0;
    while index < children.len() {
        if !tools::succeeded(&mut children[index]) {
            failed.push(' ');
            failed.push_str(&text(&units[index]));
        }
        index += 1;
    }
    if let Some(why) = &*not_run {
        cannot_run(
            "C++ compiler",
            compiler,
            why,
            &[
                "glossmark's engine is C++17 and needs a C++ compiler: ",
                hints.install_compiler,
                ", or name one with CXX (or CXX_<target>, HOST_CXX).",
            ],
        );
    }
    if !failed.is_empty() {
        let mut message = concat(&[
            "the C++ compiler ",
            &compiler.described(),
            " failed on",
            &failed,
            "; its messages are above.",
        ]);
        if !supports_cxx17(compiler, &build.out_dir) {
            message.push_str(&concat(&[
                "\n",
                &compiler.quoted(),
                " does not compile C++17, which glossmark's engine is written in: it is too old. Install a newer one (",
                hints.new_enough,
                ") and name it with CXX (or CXX_<target>, HOST_CXX).",
            ]));
        }
        fail(&message);
    }
    objects
}

/// Run only after a compile failed, so that a working build pays nothing for
/// it: whether the compiler takes the flag for C++17 and then compiles a
/// source that checks the standard's value (compilers from before the
/// standard was final know only the flag's older spellings, or give an
/// earlier value). cl-style compilers keep `__cplusplus` at 199711L and give
/// the standard as `_MSVC_LANG`.
fn supports_cxx17(compiler: &Tool, out_dir: &OsString) -> bool {
    let probe = kept(join(out_dir, "cxx17.cpp"));
    let source = "#if __cplusplus < 201703L && !(defined(_MSVC_LANG) && _MSVC_LANG >= 201703L)\n#error\n#endif\n";
    if ManuallyDrop::new(std::fs::write(&*probe, source)).is_err() {
        return false;
    }
    let options = syntax_check(&compiler.family);
    let mut command = compiler.command();
    let _ = command
        .arg(options[0])
        .arg(options[1])
        .arg(&*probe)
        .stdout(Stdio::null())
        .stderr(Stdio::null());
    matches!(tools::run(&mut command), Ok((true, _)))
}

/// Archives the objects into the library that the proc-macro links.
fn archive(build: &Build, archiver: &Tool, objects: &[OsString], hints: &Hints) {
    let mut command = host::archive(build, archiver);
    add_args(&mut command, objects);
    match tools::run(&mut command) {
        Ok((true, _)) => {}
        Ok((false, status)) => fail(&concat(&[
            "the archiver ",
            &archiver.described(),
            " failed (",
            &status,
            ")",
        ])),
        Err(why) => cannot_run(
            "archiver",
            archiver,
            &why,
            &[
                hints.install_archiver,
                ", or name an archiver with AR (or AR_<target>, HOST_AR).",
            ],
        ),
    }
}

/// Stops the build: `tool` could not be run, for this reason; what to do.
fn cannot_run(what: &str, tool: &Tool, why: &str, advice: &[&str]) -> ! {
    let mut message = concat(&["could not run the ", what, " ", &tool.described(), ": ", why, ".\n"]);
    message.push_str(&concat(advice));
    fail(&message)
}

/// Tells cargo to link the engine and the C++ runtime: the one CXXSTDLIB
/// names, if set, or else the platform's. With the platform's runtime, the
/// host may hand the objects to the linker as they are, which spares the
/// archiver's run; otherwise the objects are archived, and rustc links the
/// archive and the runtime as libraries.
fn link(build: &Build, objects: &[OsString], archiver: &Tool, hints: &Hints) {
    let named = kept(match tools::lookup("CXXSTDLIB", &build.target) {
        Setting::Set { value, .. } => Some(ManuallyDrop::into_inner(text(&value))),
        Setting::Unset { .. } => None,
    });
    if named.is_some() || !host::link_objects(build, objects) {
        archive(build, archiver, objects, hints);
        let mut search = kept(String::from("native="));
        search.push_str(&text(&build.out_dir));
        cargo("rustc-link-search", &search);
        cargo("rustc-link-lib", "static=glossmark_engine");
        if let Some(runtime) = tools::runtime_library(&named, host::platform_runtime(build)) {
            cargo("rustc-link-lib", runtime);
        }
    }
    if let Some(flag) = host::strip_debug_info(build) {
        cargo("rustc-link-arg", flag);
    }
}
