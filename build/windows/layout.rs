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

/// The instance's folder in what `vswhere -format text` prints: the text
/// after `installationPath: `, to the end of its line. The output is read
/// as bytes: its descriptions are in the console's code page, which need
/// not be UTF-8.
pub fn installation_path(output: &[u8]) -> Option<&str> {
    value_after(output, b"installationPath: ")
}

/// The value in what `reg query KEY /v NAME` prints for a `REG_SZ`: the
/// text after the type, past the spaces, to the end of its line. reg.exe
/// writes it in the console's code page, so a value that is not ASCII
/// could name another folder than the registry holds: none is taken then.
pub fn registry_value(output: &[u8]) -> Option<&str> {
    match value_after(output, b"REG_SZ") {
        Some(value) if value.is_ascii() => Some(value.trim_start()),
        _ => None,
    }
}

/// The rest of the first line that holds `marker`, without its line end,
/// when it is UTF-8 and not empty.
fn value_after<'a>(output: &'a [u8], marker: &[u8]) -> Option<&'a str> {
    let mut start = 0;
    while start + marker.len() <= output.len() {
        if &output[start..start + marker.len()] == marker {
            let from = start + marker.len();
            let mut end = from;
            while end < output.len() && output[end] != b'\r' && output[end] != b'\n' {
                end += 1;
            }
            return match std::str::from_utf8(&output[from..end]) {
                Ok(value) if !value.trim().is_empty() => Some(value.trim_end()),
                _ => None,
            };
        }
        start += 1;
    }
    None
}

/// Whether version `a` (`14.38.33130`, `10.0.22621.0`) is newer than `b`,
/// comparing each dot-separated number as a number. A part that is not a
/// number counts as 0.
pub fn newer(a: &str, b: &str) -> bool {
    let (mut a, mut b) = (a.split('.'), b.split('.'));
    loop {
        match (a.next(), b.next()) {
            (None, None) => return false,
            (x, y) => {
                let x: u64 = x.unwrap_or("0").parse().unwrap_or(0);
                let y: u64 = y.unwrap_or("0").parse().unwrap_or(0);
                if x != y {
                    return x > y;
                }
            }
        }
    }
}

/// `text` with the white space and line ends around it removed, as
/// `Microsoft.VCToolsVersion.default.txt` and `WindowsSDKVersion` (which
/// ends in `\`) give a version.
pub fn version_in(text: &str) -> &str {
    text.trim().trim_end_matches('\\')
}
