//! How Visual Studio and the Windows SDK lay out their tools, and reading
//! what vswhere.exe prints: the choices of finding them, without
//! the system calls, so that the tests check them on any host.

use std::ffi::OsString;

/// Visual Studio's name for the machine of Rust's `target_arch`, as its
/// folders (`bin\Hostx64\x64`, `Lib\...\um\x64`) and a Developer prompt's
/// `VSCMD_ARG_TGT_ARCH` spell it.
pub fn machine(arch: &str) -> Option<&'static str> {
    match arch {
        "x86_64" => Some("x64"),
        "x86" => Some("x86"),
        "aarch64" => Some("arm64"),
        _ => None,
    }
}

/// The installer's component that holds MSVC's compilers for `machine`.
pub fn component(machine: &str) -> &'static str {
    if machine == "arm64" {
        "Microsoft.VisualStudio.Component.VC.Tools.ARM64"
    } else {
        "Microsoft.VisualStudio.Component.VC.Tools.x86.x64"
    }
}

/// Where a toolset keeps the compiler for `machine`, best first: a folder
/// under its `bin`, and one more folder for PATH when that compiler loads
/// DLLs of another host's folder (a cross compiler). Visual Studio spells
/// `Hostx64` as `HostX64` in its Build Tools; Windows' file names ignore
/// case.
pub fn compiler_folders(machine: &str, on_64_bit_windows: bool) -> &'static [(&'static str, Option<&'static str>)] {
    match machine {
        "x64" => &[("Hostx64\\x64", None)],
        "x86" if on_64_bit_windows => &[("Hostx64\\x86", Some("Hostx64\\x64")), ("Hostx86\\x86", None)],
        "x86" => &[("Hostx86\\x86", None)],
        // An ARM64 machine runs x64 and x86 programs too, and the x86-hosted
        // cross compiler is what a toolset without the others has.
        _ => &[
            ("HostARM64\\arm64", None),
            ("Hostx64\\arm64", Some("Hostx64\\x64")),
            ("Hostx86\\arm64", Some("Hostx86\\x86")),
        ],
    }
}

/// Why a value was not read from a tool's output.
pub enum Unread {
    /// The output does not hold it.
    Missing,
    /// It is there, but not in UTF-8.
    NotUtf8,
}

/// The instances' folders in what `vswhere -format text` prints, newest
/// first by their `installationVersion`: each instance is a block of
/// `name: value` lines that starts with its `instanceId`. The output is
/// read as bytes: a vswhere too old for `-utf8` writes in the console's
/// code page, in which a description need not be UTF-8.
pub fn instances(output: &[u8]) -> Result<Vec<&str>, Unread> {
    // Each instance's folder and version, newest first.
    let mut folders: Vec<&str> = Vec::new();
    let mut versions: Vec<&str> = Vec::new();
    let (mut version, mut path): (&[u8], &[u8]) = (b"", b"");
    let mut start = 0;
    while start <= output.len() {
        let mut end = start;
        while end < output.len() && output[end] != b'\n' {
            end += 1;
        }
        let line = trimmed(&output[start..end]);
        let last = end == output.len();
        if line.starts_with(b"instanceId:") || last {
            if last {
                take_field(line, &mut version, &mut path);
            }
            if !path.is_empty() {
                let folder = match std::str::from_utf8(path) {
                    Ok(folder) => folder,
                    Err(_) => return Err(Unread::NotUtf8),
                };
                let version = std::str::from_utf8(version).unwrap_or("");
                let mut at = 0;
                while at < versions.len() && !newer(version, versions[at]) {
                    at += 1;
                }
                folders.insert(at, folder);
                versions.insert(at, version);
            }
            version = b"";
            path = b"";
        } else {
            take_field(line, &mut version, &mut path);
        }
        start = end + 1;
    }
    if folders.is_empty() {
        return Err(Unread::Missing);
    }
    Ok(folders)
}

/// Keeps the value of a line of vswhere's that gives an instance's
/// version or folder.
fn take_field<'a>(line: &'a [u8], version: &mut &'a [u8], path: &mut &'a [u8]) {
    const VERSION: &[u8] = b"installationVersion:";
    const PATH: &[u8] = b"installationPath:";
    if line.starts_with(VERSION) {
        *version = trimmed(&line[VERSION.len()..line.len()]);
    } else if line.starts_with(PATH) {
        *path = trimmed(&line[PATH.len()..line.len()]);
    }
}

/// `%ProgramFiles(x86)%`, where Visual Studio's installer and the SDK go,
/// from the variables `ProgramFiles(x86)` and `ProgramFiles`: 32-bit
/// Windows has only the second, and puts them there.
pub fn program_files_x86(x86: Option<OsString>, native: Option<OsString>) -> OsString {
    match (x86, native) {
        (Some(dir), _) | (None, Some(dir)) => dir,
        (None, None) => "C:\\Program Files (x86)".into(),
    }
}

/// `text` without the spaces, tabs and line ends around it.
fn trimmed(text: &[u8]) -> &[u8] {
    let (mut start, mut end) = (0, text.len());
    while start < end && matches!(text[start], b' ' | b'\t' | b'\r' | b'\n') {
        start += 1;
    }
    while end > start && matches!(text[end - 1], b' ' | b'\t' | b'\r' | b'\n') {
        end -= 1;
    }
    &text[start..end]
}

/// Whether version `a` (`14.38.33130`, `10.0.22621.0`) is newer than `b`,
/// comparing each dot-separated number as a number; a missing part counts
/// as 0, a character that is not a digit is skipped.
pub fn newer(a: &str, b: &str) -> bool {
    let (a, b) = (a.as_bytes(), b.as_bytes());
    let (mut at_a, mut at_b) = (0, 0);
    while at_a < a.len() || at_b < b.len() {
        let (x, y) = (number_at(a, &mut at_a), number_at(b, &mut at_b));
        if x != y {
            return x > y;
        }
    }
    false
}

/// The number that starts at `at`, which then moves past its dot.
fn number_at(text: &[u8], at: &mut usize) -> u64 {
    let mut number: u64 = 0;
    while *at < text.len() && text[*at] != b'.' {
        if text[*at].is_ascii_digit() {
            number = number.saturating_mul(10).saturating_add(u64::from(text[*at] - b'0'));
        }
        *at += 1;
    }
    *at += 1;
    number
}

/// The version that `text` gives: `Microsoft.VCToolsVersion.default.txt`
/// with its white space and line end, `WindowsSDKVersion` with its `\`.
pub fn version_in(text: &str) -> &str {
    let mut version = trimmed(text.as_bytes());
    if let Some((b'\\', rest)) = version.split_last() {
        version = rest;
    }
    std::str::from_utf8(version).unwrap_or("")
}
