//! How Visual Studio and the Windows SDK lay out their tools, and reading
//! what vswhere.exe and reg.exe print: the choices of finding them, without
//! the system calls, so that the tests check them on any host.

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
        _ => &[("HostARM64\\arm64", None), ("Hostx64\\arm64", Some("Hostx64\\x64"))],
    }
}

/// Why a value was not read from a tool's output.
pub enum Unread {
    /// The output does not hold it.
    Missing,
    /// It is there, but not in UTF-8.
    NotUtf8,
}

/// The instance's folder in what `vswhere -format text` prints: the text
/// after `installationPath: `, to the end of its line. The output is read
/// as bytes: vswhere writes in the console's code page, in which a
/// description (or a folder's name) need not be UTF-8.
pub fn installation_path(output: &[u8]) -> Result<&str, Unread> {
    match value_after(output, b"installationPath: ") {
        Some(value) => match std::str::from_utf8(value) {
            Ok(value) => Ok(value),
            Err(_) => Err(Unread::NotUtf8),
        },
        None => Err(Unread::Missing),
    }
}

/// The value in what `reg query KEY /v NAME` prints for a `REG_SZ`: the
/// text after the type, past the spaces, to the end of its line. reg.exe
/// writes it in the console's code page, so a value that is not ASCII
/// could name another folder than the registry holds: none is taken then.
pub fn registry_value(output: &[u8]) -> Option<&str> {
    let value = value_after(output, b"REG_SZ")?;
    let mut index = 0;
    while index < value.len() {
        if value[index] >= 0x80 {
            return None;
        }
        index += 1;
    }
    std::str::from_utf8(value).ok()
}

/// The rest of the first line that holds `marker`, without the white space
/// around it, unless that is empty.
fn value_after<'a>(output: &'a [u8], marker: &[u8]) -> Option<&'a [u8]> {
    let mut start = 0;
    while start + marker.len() <= output.len() {
        if &output[start..start + marker.len()] == marker {
            let mut end = start + marker.len();
            while end < output.len() && output[end] != b'\n' {
                end += 1;
            }
            let value = trimmed(&output[start + marker.len()..end]);
            return if value.is_empty() { None } else { Some(value) };
        }
        start += 1;
    }
    None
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
