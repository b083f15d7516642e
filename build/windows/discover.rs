//! Finding Visual Studio's tools and the Windows SDK as rustc and Rust's
//! C/C++ build convention do, outside a Developer prompt too: the system
//! calls, with the choices in `layout`.

use super::layout;
use crate::tools::{self, cargo, concat, exists, same_ignoring_case, text, var, Build};
use std::ffi::OsString;

/// What a Developer Command Prompt sets, read whether set or not, so that
/// cargo reruns the script when any of it changes.
pub struct Prompt {
    pub vc_install_dir: Option<OsString>,
    pub target_arch: Option<OsString>,
    pub vs_install_dir: Option<OsString>,
    pub tools_version: Option<OsString>,
    pub sdk_dir: Option<OsString>,
    pub sdk_version: Option<OsString>,
    pub include: Option<OsString>,
}

impl Prompt {
    pub fn from_env() -> Prompt {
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
    pub fn builds_for(&self, arch: &str) -> bool {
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
pub struct Found {
    /// The folder of cl.exe and lib.exe.
    pub bin: OsString,
    /// PATH for them: the folders of their DLLs, then the old PATH.
    pub path: OsString,
    /// INCLUDE for the compiler: the toolset's headers, then the SDK's,
    /// then the old INCLUDE; or why there is no SDK.
    pub include: Result<OsString, String>,
}

pub fn discover(build: &Build, prompt: &Prompt) -> Result<Found, String> {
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
    let mut command = tools::command(&vswhere);
    let _ = command
        .arg("-latest")
        .arg("-products")
        .arg("*")
        .arg("-requires")
        .arg(component)
        .arg("-format")
        .arg("text")
        .arg("-nologo");
    let output = match tools::output(&mut command) {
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
    if let Some(version) = tools::read_text(&default) {
        let version = layout::version_in(&version);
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
    let mut command = tools::command(&"reg".into());
    let _ = command
        .arg("query")
        .arg("HKLM\\SOFTWARE\\Microsoft\\Windows Kits\\Installed Roots")
        .arg("/v")
        .arg("KitsRoot10")
        .arg("/reg:32");
    match tools::output(&mut command) {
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
    let mut newest: Option<String> = None;
    for name in tools::names_in(dir) {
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

fn string_of(value: &Option<OsString>) -> String {
    match value {
        Some(value) => text(value),
        None => String::new(),
    }
}

/// `dir\name`, with no doubled separator when `dir` ends in one.
pub fn join(dir: &OsString, name: &str) -> OsString {
    let mut path = dir.clone();
    if !matches!(text(dir).as_bytes().last(), Some(b'\\') | Some(b'/')) {
        path.push("\\");
    }
    path.push(name);
    path
}
