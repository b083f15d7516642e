//! The two toolchains of a Windows host, MSVC's and MinGW-w64's: the C++
//! runtime that each links by default, and the advice for each. Nothing
//! here calls the system, so the tests check it on any host.

use crate::tools::Hints;

/// The C++ runtime to link by default. MSVC's objects name theirs
/// themselves. On windows-gnu a shared libstdc++ is a DLL in MinGW's bin
/// directory, which need not be on the path of the compiler that loads the
/// proc-macro, so it is linked in (the thread library that it calls, Rust's
/// windows-gnu target links statically itself).
pub fn platform_runtime(msvc: bool) -> Option<&'static str> {
    if msvc {
        None
    } else {
        Some("static=stdc++")
    }
}

/// What to install: Visual Studio or its Build Tools with this workload,
/// which rustup's installer asks for too.
pub const INSTALL_VISUAL_STUDIO: &str = "install Visual Studio 2017 (15.7) or newer, or its Build Tools, with the \"Desktop development with C++\" workload (which rustup's installer also asks for)";

pub const MSVC: Hints = Hints {
    install_compiler: INSTALL_VISUAL_STUDIO,
    new_enough: "Visual Studio 2017 version 15.7 at least",
    install_archiver: "lib.exe comes with Visual Studio's C++ build tools: install Visual Studio 2017 (15.7) or newer, or its Build Tools, with the \"Desktop development with C++\" workload",
};

pub const MINGW: Hints = Hints {
    install_compiler:
        "install MinGW-w64's g++ (in MSYS2: `pacman -S mingw-w64-x86_64-gcc`) and put its bin directory on PATH",
    new_enough: "GCC 7 at least; in MSYS2: `pacman -S mingw-w64-x86_64-gcc`",
    install_archiver: "MinGW-w64's binutils have one (in MSYS2: `pacman -S mingw-w64-x86_64-binutils`)",
};
