//! What only a Windows host needs: the cl family's options and MSVC's
//! archive (`cl`), finding Visual Studio's tools and the Windows SDK as
//! rustc and Rust's C/C++ build convention do, outside a Developer prompt
//! too (`layout` has the pure part of it), and the advice for Windows.
//! Each public function here stands for the GNU module's function of the
//! same name, and chooses between the two families.

pub mod cl;
pub mod layout;

use crate::gnu;
use crate::tools::{self, cargo, concat, default_source, exists, same_ignoring_case, text, var, Build, Hints, Tool};
use std::ffi::OsString;
use std::mem::ManuallyDrop;
use std::process::{Command, Stdio};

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
    build.env == "msvc"
}

/// The compiler and the archiver. CXX and AR always win. On MSVC, the
/// defaults are those of a Developer prompt that builds for the target, or
/// else Visual Studio's as its installer finds them, with the environment
/// they need, which a cl-style compiler named without an INCLUDE of its own
/// gets too.
pub fn find_tools(build: &Build) -> (Tool, Tool) {
    let msvc = msvc(build);
    let (mut compiler, compiler_tried) = Tool::from_env("CXX", &build.target, if msvc { "cl.exe" } else { "c++" });
    let (mut archiver, archiver_tried) = Tool::from_env("AR", &build.target, if msvc { "lib.exe" } else { "ar" });
    let program = compiler.program();
    compiler.cl = cl::is_cl(&program);
    compiler.clang = tools::contains(program.as_bytes(), b"clang");
    compiler.wrapper = tools::rustc_wrapper(&compiler);
    if !msvc {
        return (compiler, archiver);
    }
    let prompt = ManuallyDrop::new(Prompt::from_env());
    let default_compiler = compiler_tried.is_some();
    let compiler_needs_environment = default_compiler || (compiler.cl && prompt.include.is_none());
    if !(compiler_needs_environment || archiver_tried.is_some()) || prompt.builds_for(&build.arch) {
        return (compiler, archiver);
    }
    // Tools that the variables name may do without Visual Studio (an
    // INCLUDE of their own in CXXFLAGS, say), and lib.exe needs no SDK:
    // only a default compiler that is not there stops the build here. A
    // default lib.exe that is not there is said to be missing after the
    // compiles.
    let found = match discover(build, &prompt) {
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
    if let Some(tried) = &archiver_tried {
        archiver = Tool::new(join(&found.bin, "lib.exe"), default_source("Visual Studio's", tried));
        archiver.environment = Some(environment.clone());
    }
    if let Some(tried) = &compiler_tried {
        let wrapper = compiler.wrapper.take();
        compiler = Tool::new(join(&found.bin, "cl.exe"), default_source("Visual Studio's", tried));
        compiler.cl = true;
        compiler.wrapper = wrapper;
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
        cl::INSTALL_VISUAL_STUDIO,
        "; or build in a Developer Command Prompt; or name the tools with CXX and AR (or CXX_<target>, AR_<target>), and INCLUDE.",
    ]))
}

/// What a Developer Command Prompt sets, read whether set or not, so that
/// cargo reruns the script when any of it changes.
struct Prompt {
    vc_install_dir: Option<OsString>,
    target_arch: Option<OsString>,
    vs_install_dir: Option<OsString>,
    tools_version: Option<OsString>,
    sdk_dir: Option<OsString>,
    sdk_version: Option<OsString>,
    include: Option<OsString>,
}

impl Prompt {
    fn from_env() -> Prompt {
        Prompt {
            vc_install_dir: tracked("VCINSTALLDIR"),
            target_arch: tracked("VSCMD_ARG_TGT_ARCH"),
            vs_install_dir: tracked("VSINSTALLDIR"),
            tools_version: tracked("VCToolsVersion"),
            sdk_dir: tracked("WindowsSdkDir"),
            sdk_version: tracked("WindowsSDKVersion"),
            include: tracked("INCLUDE"),
        }
    }

    /// Whether this is a Developer prompt for the target's machine, whose
    /// PATH and INCLUDE lead to its tools as they are.
    fn builds_for(&self, arch: &str) -> bool {
        if self.vc_install_dir.is_none() {
            return false;
        }
        match (&self.target_arch, layout::machine(arch)) {
            (None, _) => true,
            (Some(prompt), Some(machine)) => same_ignoring_case(text(prompt).as_bytes(), machine.as_bytes()),
            (Some(_), None) => false,
        }
    }
}

/// A variable's value, with cargo told to rerun the script when it changes.
fn tracked(name: &str) -> Option<OsString> {
    cargo("rerun-if-env-changed", name);
    var(name)
}

/// Where Visual Studio's tools for the target are, and what they need.
struct Found {
    /// The folder of cl.exe and lib.exe.
    bin: OsString,
    /// PATH for them: the folders of their DLLs, then the old PATH.
    path: OsString,
    /// INCLUDE for the compiler: the toolset's headers, then the SDK's,
    /// then the old INCLUDE; or why there is no SDK.
    include: Result<OsString, String>,
}

fn discover(build: &Build, prompt: &Prompt) -> Result<Found, String> {
    let machine = match layout::machine(&build.arch) {
        Some(machine) => machine,
        None => return Err(concat(&["Visual Studio has no tools for the machine ", &build.arch])),
    };
    let instance = instance(prompt, machine)?;
    let toolset = toolset(prompt, &instance)?;
    let (bin, mut path) = compiler_folder(&toolset, machine)?;
    append_old(&mut path, &tracked("PATH"));
    let include = match sdk(prompt, machine) {
        Ok((sdk, version)) => {
            let mut include = join(&toolset, "include");
            let sdk_include = join(&join(&sdk, "Include"), &version);
            for part in &["ucrt", "um", "shared"] {
                include.push(";");
                include.push(join(&sdk_include, part));
            }
            append_old(&mut include, &prompt.include);
            Ok(include)
        }
        Err(why) => Err(why),
    };
    Ok(Found { bin, path, include })
}

/// Appends `;` and a variable's old value, if it has one.
fn append_old(list: &mut OsString, old: &Option<OsString>) {
    if let Some(old) = old {
        if !old.is_empty() {
            list.push(";");
            list.push(old);
        }
    }
}

/// The folder of the Visual Studio instance to use: a Developer prompt's
/// (for another machine), or the newest that has the C++ tools for
/// `machine`, as its installer's vswhere.exe finds it. vswhere is at this
/// place from Visual Studio 2017 15.2 on; `-products *` finds the Build
/// Tools too.
fn instance(prompt: &Prompt, machine: &str) -> Result<OsString, String> {
    if let Some(dir) = &prompt.vs_install_dir {
        return Ok(dir.clone());
    }
    let vswhere = join(&program_files_x86(), "Microsoft Visual Studio\\Installer\\vswhere.exe");
    if !exists(&vswhere) {
        return Err(concat(&[
            "there is no ",
            &text(&vswhere),
            ", which Visual Studio's installer puts there",
        ]));
    }
    let component = layout::component(machine);
    let mut command = ManuallyDrop::new(Command::new(&vswhere));
    let _ = command
        .arg("-latest")
        .arg("-products")
        .arg("*")
        .arg("-requires")
        .arg(component)
        .arg("-format")
        .arg("text")
        .arg("-nologo");
    let output = match output_of(&mut command) {
        Ok(output) => output,
        Err(why) => return Err(concat(&["could not run ", &text(&vswhere), ": ", &why])),
    };
    match layout::installation_path(&output) {
        Ok(path) => Ok(path.into()),
        Err(layout::Unread::NotUtf8) => Err(String::from(
            "vswhere.exe names the Visual Studio to use in the console's code page, which is not UTF-8 here; set VSINSTALLDIR to its folder",
        )),
        Err(layout::Unread::Missing) => Err(concat(&[
            "vswhere.exe found no Visual Studio with the component ",
            component,
            " (MSVC's C++ build tools)",
        ])),
    }
}

/// The folder of the MSVC toolset to use (`VC\Tools\MSVC\14.38.33130`): a
/// Developer prompt's, the instance's default, or else its newest that
/// has a `bin`.
fn toolset(prompt: &Prompt, instance: &OsString) -> Result<OsString, String> {
    let toolsets = join(instance, "VC\\Tools\\MSVC");
    if let Some(version) = &prompt.tools_version {
        return Ok(join(&toolsets, layout::version_in(&text(version))));
    }
    let default = join(instance, "VC\\Auxiliary\\Build\\Microsoft.VCToolsVersion.default.txt");
    if let Ok(version) = &*ManuallyDrop::new(std::fs::read_to_string(&default)) {
        let version = layout::version_in(version);
        if !version.is_empty() {
            return Ok(join(&toolsets, version));
        }
    }
    match newest_holding(&toolsets, "", "bin") {
        Some(version) => Ok(join(&toolsets, &version)),
        None => Err(concat(&[
            "Visual Studio at ",
            &text(instance),
            " has no MSVC toolset in ",
            &text(&toolsets),
        ])),
    }
}

/// The folder of cl.exe for `machine` in a toolset, and what goes before
/// the old PATH for it: that folder, and one more if the compiler loads
/// DLLs of another.
fn compiler_folder(toolset: &OsString, machine: &str) -> Result<(OsString, OsString), String> {
    let bin = join(toolset, "bin");
    // A 32-bit process on 64-bit Windows has PROCESSOR_ARCHITEW6432 too.
    let x86 = same_ignoring_case(string_of(&tracked("PROCESSOR_ARCHITECTURE")).as_bytes(), b"x86");
    let on_64_bit_windows = !x86 || tracked("PROCESSOR_ARCHITEW6432").is_some();
    for (folder, more) in layout::compiler_folders(machine, on_64_bit_windows) {
        let folder = join(&bin, folder);
        if exists(&join(&folder, "cl.exe")) {
            let mut path = folder.clone();
            if let Some(more) = more {
                path.push(";");
                path.push(join(&bin, more));
            }
            return Ok((folder, path));
        }
    }
    Err(concat(&[
        "the toolset ",
        &text(toolset),
        " has no cl.exe for ",
        machine,
    ]))
}

/// The Windows SDK's folder and version: a Developer prompt's, or the one
/// the registry names, or the one at its default place; its version is the
/// newest that has the libraries for `machine` (an uninstall leaves empty
/// version folders behind).
fn sdk(prompt: &Prompt, machine: &str) -> Result<(OsString, String), String> {
    if let (Some(dir), Some(version)) = (&prompt.sdk_dir, &prompt.sdk_version) {
        return Ok((dir.clone(), layout::version_in(&text(version)).into()));
    }
    let mut library = String::from("um\\");
    library.push_str(machine);
    library.push_str("\\kernel32.lib");
    let mut roots = Vec::new();
    if let Some(root) = kits_root() {
        roots.push(root);
    }
    roots.push(join(&program_files_x86(), "Windows Kits\\10"));
    let mut tried = String::new();
    for root in &roots {
        if let Some(version) = newest_holding(&join(root, "Lib"), "10.", &library) {
            return Ok((root.clone(), version));
        }
        tried.push_str(if tried.is_empty() { "" } else { " or " });
        tried.push_str(&text(root));
    }
    Err(concat(&[
        "found no Windows SDK (10 or 11) with Lib\\10.*\\",
        &library,
        " under ",
        &tried,
        "; Visual Studio's installer installs one with the C++ workload",
    ]))
}

/// Where the Windows 10 and 11 SDKs are, as their installer writes it in
/// the registry's 32-bit view.
fn kits_root() -> Option<OsString> {
    let mut command = ManuallyDrop::new(Command::new("reg"));
    let _ = command
        .arg("query")
        .arg("HKLM\\SOFTWARE\\Microsoft\\Windows Kits\\Installed Roots")
        .arg("/v")
        .arg("KitsRoot10")
        .arg("/reg:32");
    match output_of(&mut command) {
        Ok(output) => layout::registry_value(&output).map(OsString::from),
        Err(_) => None,
    }
}

/// `%ProgramFiles(x86)%`, where Visual Studio's installer and the SDK go.
fn program_files_x86() -> OsString {
    match tracked("ProgramFiles(x86)") {
        Some(dir) => dir,
        None => "C:\\Program Files (x86)".into(),
    }
}

/// The newest version folder in `dir` whose name starts with `prefix` and
/// that holds `inside`.
fn newest_holding(dir: &OsString, prefix: &str, inside: &str) -> Option<String> {
    let mut entries = ManuallyDrop::new(std::fs::read_dir(dir));
    let entries = match &mut *entries {
        Ok(entries) => entries,
        Err(_) => return None,
    };
    let mut newest: Option<String> = None;
    loop {
        let entry = ManuallyDrop::new(entries.next());
        let name = match &*entry {
            Some(Ok(entry)) => text(&entry.file_name()),
            Some(Err(_)) => continue,
            None => break,
        };
        if !name.as_bytes().starts_with(prefix.as_bytes()) || !exists(&join(&join(dir, &name), inside)) {
            continue;
        }
        let newer = match &newest {
            Some(newest) => layout::newer(&name, newest),
            None => true,
        };
        if newer {
            newest = Some(name);
        }
    }
    newest
}

/// What a command prints, or why it could not be run. What it says on
/// stderr is left out.
fn output_of(command: &mut Command) -> Result<Vec<u8>, String> {
    let _ = command.stdin(Stdio::null()).stderr(Stdio::null());
    let output = ManuallyDrop::new(command.output());
    match &*output {
        Ok(output) if output.status.success() => Ok(output.stdout.clone()),
        Ok(output) => Err(tools::display(&output.status)),
        Err(e) => Err(tools::why_not_run(e)),
    }
}

fn string_of(value: &Option<OsString>) -> String {
    match value {
        Some(value) => text(value),
        None => String::new(),
    }
}

/// `dir\name`, with no doubled separator when `dir` ends in one.
fn join(dir: &OsString, name: &str) -> OsString {
    let mut path = dir.clone();
    if !matches!(text(dir).as_bytes().last(), Some(b'\\') | Some(b'/')) {
        path.push("\\");
    }
    path.push(name);
    path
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
