//! Finding Visual Studio's tools and the Windows SDK as rustc and Rust's
//! C/C++ build convention do, outside a Developer prompt too: the system
//! calls, with the choices in `layout`.

use super::layout;
use crate::tools::{self, cargo, concat, exists, same_ignoring_case, text, var, Build};
use std::ffi::OsString;
use std::mem::ManuallyDrop;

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
    /// PATH and INCLUDE lead to its tools as they are: it has the C++ tools
    /// (`VCINSTALLDIR`; a Visual Studio without them sets `VSINSTALLDIR`
    /// alone), and their cl.exe is on PATH.
    pub fn builds_for(&self, arch: &str) -> bool {
        if self.vc_install_dir.is_none() || !on_path("cl.exe") {
            return false;
        }
        match (&self.target_arch, layout::machine(arch)) {
            (None, _) => true,
            (Some(prompt), Some(machine)) => same_ignoring_case(text(prompt).as_bytes(), machine.as_bytes()),
            (Some(_), None) => false,
        }
    }
}

/// Whether a folder on PATH holds the program `name`.
fn on_path(name: &str) -> bool {
    let mut folder = String::new();
    for ch in string_of(&tracked("PATH")).chars() {
        if ch != ';' {
            folder.push(ch);
        } else if holds(&folder, name) {
            return true;
        } else {
            folder.clear();
        }
    }
    holds(&folder, name)
}

/// Whether the folder `folder` (none when empty) holds `name`.
fn holds(folder: &str, name: &str) -> bool {
    !folder.is_empty() && exists(&join(&OsString::from(folder), name))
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
        None => {
            return Err(ManuallyDrop::into_inner(concat(&[
                "Visual Studio has no tools for the machine ",
                &build.arch,
            ])))
        }
    };
    let (toolset, bin, mut path) = tools_for(prompt, machine)?;
    append_old(&mut path, &tracked("PATH"));
    let include = match sdk(prompt) {
        Ok((sdk, version)) => {
            let mut include = join(&toolset, "include");
            let sdk_include = join(&join(&sdk, "Include"), &version);
            // The Universal CRT's headers are what the engine needs; an SDK
            // 8.1 beside it has the others in a folder of its own.
            for part in &["ucrt", "um", "shared"] {
                let folder = join(&sdk_include, part);
                if exists(&folder) {
                    include.push(";");
                    include.push(folder);
                }
            }
            append_old(&mut include, &prompt.include);
            Ok(include)
        }
        Err(why) => Err(why),
    };
    Ok(Found { bin, path, include })
}

/// The toolset to use, the folder of its cl.exe for `machine`, and what
/// goes before the old PATH for it: from a Developer prompt's instance
/// (for another machine), or else from the newest instance that vswhere
/// finds with a toolset for `machine`, the next one when it has none.
fn tools_for(prompt: &Prompt, machine: &str) -> Result<(OsString, OsString, OsString), String> {
    let mut why_not = String::new();
    if let (Some(_), Some(instance)) = (&prompt.vc_install_dir, &prompt.vs_install_dir) {
        match toolset_in(instance, &prompt.tools_version, machine) {
            Ok(found) => return Ok(found),
            Err(why) => why_not = why,
        }
    }
    for instance in instances(machine)? {
        match toolset_in(&instance, &prompt.tools_version, machine) {
            Ok(found) => return Ok(found),
            Err(why) => {
                why_not.push_str(if why_not.is_empty() { "" } else { "; " });
                why_not.push_str(&why);
            }
        }
    }
    Err(why_not)
}

/// The toolset in `instance` (the one `version` names, if any) and its
/// cl.exe for `machine`, as `tools_for` gives them.
fn toolset_in(
    instance: &OsString,
    version: &Option<OsString>,
    machine: &str,
) -> Result<(OsString, OsString, OsString), String> {
    let toolset = toolset(instance, version)?;
    let (bin, path) = compiler_folder(&toolset, machine)?;
    Ok((toolset, bin, path))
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

/// The folders of the Visual Studio instances that have the C++ tools for
/// `machine`, newest first, prereleases too, as its installer's
/// vswhere.exe finds them. vswhere is at this place from Visual Studio
/// 2017 15.2 on; `-products *` finds the Build Tools too, and `-utf8` has
/// it write UTF-8 rather than the console's code page.
fn instances(machine: &str) -> Result<Vec<OsString>, String> {
    let vswhere = join(&program_files_x86(), "Microsoft Visual Studio\\Installer\\vswhere.exe");
    if !exists(&vswhere) {
        return Err(ManuallyDrop::into_inner(concat(&[
            "there is no ",
            &text(&vswhere),
            ", which Visual Studio's installer puts there",
        ])));
    }
    let component = layout::component(machine);
    let mut command = tools::command(&vswhere);
    let _ = command
        .arg("-products")
        .arg("*")
        .arg("-prerelease")
        .arg("-requires")
        .arg(component)
        .arg("-format")
        .arg("text")
        .arg("-utf8")
        .arg("-nologo");
    let output = match tools::output(&mut command) {
        Ok(output) => output,
        Err(why) => {
            return Err(ManuallyDrop::into_inner(concat(&[
                "could not run ",
                &text(&vswhere),
                ": ",
                &why,
            ])))
        }
    };
    match layout::instances(&output) {
        Ok(paths) => {
            let mut instances = Vec::new();
            for path in &paths {
                instances.push(OsString::from(*path));
            }
            Ok(instances)
        }
        Err(layout::Unread::NotUtf8) => Err(String::from(
            "vswhere.exe names the Visual Studio to use in the console's code page, which is not UTF-8 here; set VSINSTALLDIR to its folder",
        )),
        Err(layout::Unread::Missing) => Err(ManuallyDrop::into_inner(concat(&[
            "vswhere.exe found no Visual Studio with the component ",
            component,
            " (MSVC's C++ build tools)",
        ]))),
    }
}

/// The folder of the MSVC toolset to use in `instance`
/// (`VC\Tools\MSVC\14.38.33130`): the one a Developer prompt names, the
/// instance's default, or else its newest that has a `bin`.
fn toolset(instance: &OsString, version: &Option<OsString>) -> Result<OsString, String> {
    let toolsets = join(instance, "VC\\Tools\\MSVC");
    if let Some(version) = version {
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
        None => Err(ManuallyDrop::into_inner(concat(&[
            "Visual Studio at ",
            &text(instance),
            " has no MSVC toolset in ",
            &text(&toolsets),
        ]))),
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
    Err(ManuallyDrop::into_inner(concat(&[
        "the toolset ",
        &text(toolset),
        " has no cl.exe for ",
        machine,
    ])))
}

/// The Windows SDK's folder and version: a Developer prompt's, or the one
/// the registry names, or the one at its default place; its version is the
/// newest that has the Universal CRT's headers, which are all that the
/// engine's compile needs (an uninstall leaves empty version folders
/// behind, and a Windows 8.1 SDK keeps its own headers apart).
fn sdk(prompt: &Prompt) -> Result<(OsString, String), String> {
    if let (Some(dir), Some(version)) = (&prompt.sdk_dir, &prompt.sdk_version) {
        return Ok((dir.clone(), layout::version_in(&text(version)).into()));
    }
    let mut roots = Vec::new();
    if let Some(root) = kits_root() {
        roots.push(root);
    }
    roots.push(join(&program_files_x86(), "Windows Kits\\10"));
    let mut tried = String::new();
    for root in &roots {
        if let Some(version) = newest_holding(&join(root, "Include"), "10.", "ucrt\\corecrt.h") {
            return Ok((root.clone(), version));
        }
        tried.push_str(if tried.is_empty() { "" } else { " or " });
        tried.push_str(&text(root));
    }
    Err(ManuallyDrop::into_inner(concat(&[
        "found no Windows SDK (10 or 11) with the Universal CRT's Include\\10.*\\ucrt\\corecrt.h under ",
        &tried,
        "; Visual Studio's installer installs one with the C++ workload",
    ])))
}

#[link(name = "advapi32")]
extern "system" {
    fn RegGetValueW(
        key: isize,
        sub_key: *const u16,
        value: *const u16,
        flags: u32,
        kind: *mut u32,
        data: *mut u16,
        size: *mut u32,
    ) -> i32;
}

/// Where the Windows 10 and 11 SDKs are, as their installer writes it in
/// the registry's 32-bit view: read with the registry's own Unicode call,
/// so that a folder's name in any script arrives as it is.
fn kits_root() -> Option<OsString> {
    // HKEY_LOCAL_MACHINE, sign-extended as Windows' headers define it.
    const HKEY_LOCAL_MACHINE: isize = 0x8000_0002_u32 as i32 as isize;
    const RRF_RT_REG_SZ: u32 = 0x2;
    const RRF_SUBKEY_WOW6432KEY: u32 = 0x2_0000;
    const SUB_KEY: [u16; 48] = wide(b"SOFTWARE\\Microsoft\\Windows Kits\\Installed Roots");
    const VALUE: [u16; 11] = wide(b"KitsRoot10");
    let mut data = [0u16; 2048];
    let mut size = (data.len() * 2) as u32;
    // SAFETY: the names are NUL-terminated UTF-16, `data` holds `size`
    // bytes, which the call does not write past, and the type is not asked
    // for.
    let status = unsafe {
        RegGetValueW(
            HKEY_LOCAL_MACHINE,
            SUB_KEY.as_ptr(),
            VALUE.as_ptr(),
            RRF_RT_REG_SZ | RRF_SUBKEY_WOW6432KEY,
            std::ptr::null_mut(),
            data.as_mut_ptr(),
            &mut size,
        )
    };
    // The size is in bytes, with the NUL that ends the value.
    let length = size as usize / 2;
    if status != 0 || length < 2 || length > data.len() {
        return None;
    }
    match String::from_utf16(&data[0..length - 1]) {
        Ok(root) => Some(root.into()),
        Err(_) => None,
    }
}

/// `text`, which is ASCII, as UTF-16 with a NUL at its end, at compile
/// time: `N` is its length and the NUL.
const fn wide<const N: usize>(text: &[u8]) -> [u16; N] {
    assert!(text.len() + 1 == N, "N is the text's length and the NUL");
    let mut wide = [0u16; N];
    let mut at = 0;
    while at < text.len() {
        wide[at] = text[at] as u16;
        at += 1;
    }
    wide
}

/// `%ProgramFiles(x86)%`, where Visual Studio's installer and the SDK go.
fn program_files_x86() -> OsString {
    layout::program_files_x86(tracked("ProgramFiles(x86)"), tracked("ProgramFiles"))
}

/// The newest version folder in `dir` whose name starts with `prefix` and
/// that holds `inside`.
fn newest_holding(dir: &OsString, prefix: &str, inside: &str) -> Option<String> {
    let mut newest: Option<String> = None;
    for name in &tools::names_in(dir) {
        if !name.as_bytes().starts_with(prefix.as_bytes()) || !exists(&join(&join(dir, name), inside)) {
            continue;
        }
        let newer = match &newest {
            Some(newest) => layout::newer(name, newest),
            None => true,
        };
        if newer {
            newest = Some(name.clone());
        }
    }
    newest
}

fn string_of(value: &Option<OsString>) -> String {
    match value {
        Some(value) => ManuallyDrop::into_inner(text(value)),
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
