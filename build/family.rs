//! Which family a C++ compiler belongs to, decided once when the compiler is
//! found, from its command: GNU-style drivers (GCC, and Clang, which is told
//! the target) take `-` options; on a Windows host, cl-style ones (MSVC's
//! `cl.exe`, LLVM's `clang-cl`) take `/` options. Nothing here calls the
//! system, so the tests check it on any host.

#[cfg(any(windows, test))]
use crate::tools::ends_with;
use crate::tools::{contains, file_name_start};
use std::ffi::OsString;

/// A compiler's family, which every flag of its commands follows.
pub enum Family {
    /// GCC, or another GNU-style driver that is not a Clang.
    Gcc,
    /// LLVM's GNU-style driver (`clang++`).
    Clang,
    /// MSVC's `cl.exe`, or another cl-style compiler that is not a Clang.
    /// Only a Windows host has cl-style compilers (the tests check their
    /// choice on any host).
    #[cfg(any(windows, test))]
    Cl,
    /// LLVM's cl-style driver: `clang-cl`, or a Clang told
    /// `--driver-mode=cl`.
    #[cfg(any(windows, test))]
    ClangCl,
}

/// The family of the compiler whose command is `words`, with `program` the
/// index of the program among them (1 behind a wrapper that CXX names
/// first). Decided by the program's file name, not by its folders: a
/// `g++` in `/opt/clang-cache/bin` is a GCC. Windows' file names ignore
/// case, so `CL.EXE` is cl.exe.
pub fn of(words: &[OsString], program: usize) -> Family {
    let path = crate::tools::text(&words[program]);
    let path = path.as_bytes();
    let name = &path[file_name_start(path)..path.len()];
    let clang = contains(name, b"clang");
    #[cfg(any(windows, test))]
    {
        let mut cl_mode = ends_with(name, b"cl") || ends_with(name, b"cl.exe") || contains(name, b"clang-cl");
        for word in &words[program + 1..words.len()] {
            cl_mode |= word.as_os_str() == "--driver-mode=cl";
        }
        if cl_mode {
            return if clang { Family::ClangCl } else { Family::Cl };
        }
    }
    if clang {
        Family::Clang
    } else {
        Family::Gcc
    }
}
