//! The build script's choices that do not depend on the host it runs on,
//! checked here on any host: its modules are compiled into this test as
//! they are into the script. The cl family's options, which wrappers run
//! the compiles, the C++ runtime to link, and how Visual Studio's tools
//! and the Windows SDK are found.

#[allow(dead_code)]
#[path = "../build/tools.rs"]
mod tools;

#[path = "../build/family.rs"]
mod family;

#[allow(dead_code)]
#[path = "../build/gnu.rs"]
mod gnu;

#[allow(dead_code)]
#[path = "../build/cl.rs"]
mod cl;

#[cfg(not(windows))]
#[allow(dead_code)]
#[path = "../build/unix.rs"]
mod unix;

#[path = "../build/windows/layout.rs"]
mod layout;

#[allow(dead_code)]
#[path = "../build/windows/toolchains.rs"]
mod toolchains;

use family::Family;

use std::ffi::OsString;

fn strings(args: &[OsString]) -> Vec<String> {
    args.iter().map(|arg| arg.to_string_lossy().into_owned()).collect()
}

#[test]
fn cl_options_follow_the_profile_and_the_target() {
    struct Case {
        opt_level: &'static str,
        debug: bool,
        target_features: &'static str,
        family: &'static Family,
        /// The options after `/nologo /std:c++17 /EHsc /utf-8`.
        then: &'static [&'static str],
    }
    let root = OsString::from("C:/crate");
    let cases = [
        Case {
            opt_level: "0",
            debug: true,
            target_features: "",
            family: &Family::Cl,
            then: &["/MD", "/Od", "/Z7"],
        },
        Case {
            opt_level: "",
            debug: false,
            target_features: "",
            family: &Family::Cl,
            then: &["/MD", "/Od"],
        },
        Case {
            opt_level: "1",
            debug: false,
            target_features: "",
            family: &Family::Cl,
            then: &["/MD", "/O1"],
        },
        Case {
            opt_level: "s",
            debug: false,
            target_features: "",
            family: &Family::Cl,
            then: &["/MD", "/O1"],
        },
        Case {
            opt_level: "z",
            debug: false,
            target_features: "",
            family: &Family::Cl,
            then: &["/MD", "/O1"],
        },
        Case {
            opt_level: "2",
            debug: false,
            target_features: "",
            family: &Family::Cl,
            then: &["/MD", "/O2"],
        },
        Case {
            opt_level: "3",
            debug: true,
            target_features: "",
            family: &Family::Cl,
            then: &["/MD", "/O2", "/Z7"],
        },
        Case {
            opt_level: "0",
            debug: false,
            target_features: "fxsr,sse,sse2,crt-static",
            family: &Family::Cl,
            then: &["/MT", "/Od"],
        },
        Case {
            opt_level: "0",
            debug: false,
            target_features: "fxsr,sse,sse2",
            family: &Family::ClangCl,
            then: &["/MD", "/Od", "--target=x86_64-pc-windows-msvc"],
        },
    ];
    for case in &cases {
        let flags = strings(&cl::compile_flags(&cl::Settings {
            opt_level: case.opt_level,
            debug: case.debug,
            target_features: case.target_features,
            family: case.family,
            target: "x86_64-pc-windows-msvc",
            root: &root,
        }));
        let mut expected: Vec<&str> = vec!["/nologo", "/std:c++17", "/EHsc", "/utf-8"];
        expected.extend_from_slice(case.then);
        expected.extend_from_slice(&["/I", "C:/crate/engine/include", "/I", "C:/crate/engine/src"]);
        assert_eq!(
            flags, expected,
            "OPT_LEVEL={:?}, features {:?}",
            case.opt_level, case.target_features
        );
    }
}

#[test]
fn the_family_follows_the_programs_file_name() {
    // As CXX names the compiler: its folders say nothing, a wrapper before
    // it is not the program, and `--driver-mode=cl` makes a Clang cl-style.
    for (cxx, family) in [
        ("g++", Family::Gcc),
        ("c++", Family::Gcc),
        ("/opt/clang-cache/bin/g++", Family::Gcc),
        (r"C:\tools\clang\bin\g++.exe", Family::Gcc),
        ("x86_64-linux-gnu-g++-12", Family::Gcc),
        ("clang++", Family::Clang),
        ("/usr/lib/llvm-14/bin/clang++", Family::Clang),
        ("clang++-22", Family::Clang),
        ("ccache clang++", Family::Clang),
        ("/opt/ccache-clang/bin/ccache g++", Family::Gcc),
        ("clang++ --driver-mode=g++", Family::Clang),
        ("cl", Family::Cl),
        ("cl.exe", Family::Cl),
        ("CL.EXE", Family::Cl),
        ("SCCACHE.EXE CL.EXE", Family::Cl),
        (r"C:\VS\VC\Tools\MSVC\14.38.33130\bin\Hostx64\x64\cl.exe", Family::Cl),
        (r"C:\clang\bin\cl.exe", Family::Cl),
        ("clang-cl", Family::ClangCl),
        ("clang-cl-14", Family::ClangCl),
        (r"C:\LLVM\bin\CLANG-CL.EXE", Family::ClangCl),
        ("clang --driver-mode=cl", Family::ClangCl),
        ("sccache clang++ --driver-mode=cl /W4", Family::ClangCl),
    ] {
        let tool = tools::Tool::new(OsString::from(cxx), String::new());
        assert_eq!(
            name_of(family::of(&tool.words, tool.names_wrapper() as usize)),
            name_of(family),
            "CXX={}",
            cxx
        );
    }
}

/// A family's name: the script compiles no comparison or `Debug` of its
/// own for it, which would cost its every build.
fn name_of(family: Family) -> &'static str {
    match family {
        Family::Gcc => "Gcc",
        Family::Clang => "Clang",
        Family::Cl => "Cl",
        Family::ClangCl => "ClangCl",
    }
}

#[test]
fn clang_cl_ends_the_options_before_the_source() {
    let object = OsString::from("out/unit0.o");
    let source = || OsString::from("/Users/me/engine/src/unit.cpp");
    assert_eq!(
        strings(&cl::unit_args(source(), &object, &Family::ClangCl)),
        ["/c", "/Foout/unit0.o", "--", "/Users/me/engine/src/unit.cpp"]
    );
    assert_eq!(
        strings(&cl::unit_args(source(), &object, &Family::Cl)),
        ["/c", "/Foout/unit0.o", "/Users/me/engine/src/unit.cpp"]
    );
}

#[test]
fn only_compiler_caches_that_wrap_rustc_run_the_compiles() {
    // RUSTC_WRAPPER wraps rustc: a cache that caches rustc as well runs the
    // C++ compiles; a C++-only cache or distributor cannot be one, and any
    // other wrapper of rustc is not a compiler's.
    for (rustc_wrapper, runs_compiles) in [
        ("sccache", true),
        ("/home/me/.cargo/bin/sccache", true),
        (r"C:\Tools\SCCACHE.EXE", true),
        ("cachepot", true),
        ("buildcache", true),
        ("ccache", false),
        ("/usr/bin/ccache", false),
        ("distcc", false),
        ("icecc", false),
        ("my-wrapper", false),
    ] {
        assert_eq!(
            tools::caches_compiles(rustc_wrapper),
            runs_compiles,
            "RUSTC_WRAPPER={}",
            rustc_wrapper
        );
    }
    // In CXX, before the compiler, every one of them is a wrapper.
    for wrapper in [
        "ccache",
        "sccache",
        "distcc",
        "icecc",
        "cachepot",
        "buildcache",
        "CCACHE.EXE",
    ] {
        assert!(tools::is_wrapper(wrapper), "{}", wrapper);
    }
    assert!(!tools::is_wrapper("g++-12"));
    // By the file name alone: a compiler in a folder named after a cache is
    // no wrapper.
    for not_a_wrapper in ["/opt/ccache/bin/g++", r"C:\sccache\cl.exe"] {
        assert!(!tools::is_wrapper(not_a_wrapper), "{}", not_a_wrapper);
    }
    assert!(tools::is_wrapper("/usr/bin/ccache"));
    assert!(!tools::caches_compiles("/opt/sccache/bin/my-wrapper"));
}

#[test]
fn the_cxx_runtime_is_the_named_one_or_the_platforms() {
    let windows_gnu = toolchains::platform_runtime(false);
    let msvc = toolchains::platform_runtime(true);
    assert_eq!(windows_gnu, Some("static=stdc++"), "MinGW's libstdc++ is linked in");
    assert_eq!(msvc, None, "MSVC's objects name their runtime themselves");
    #[cfg(not(windows))]
    for (os, runtime) in [
        ("linux", ["dylib=stdc++", "-lstdc++"]),
        ("macos", ["dylib=c++", "-lc++"]),
        ("ios", ["dylib=c++", "-lc++"]),
        ("freebsd", ["dylib=c++", "-lc++"]),
        ("openbsd", ["dylib=c++", "-lc++"]),
        ("android", ["dylib=c++_shared", "-lc++_shared"]),
        ("netbsd", ["dylib=stdc++", "-lstdc++"]),
    ] {
        assert_eq!(unix::runtime_for(os), runtime, "{}", os);
    }
    // CXXSTDLIB: unset, the platform's; empty, none; else the one named.
    for (named, platform, linked) in [
        (None, Some("dylib=stdc++"), Some("dylib=stdc++")),
        (None, windows_gnu, windows_gnu),
        (None, msvc, None),
        (Some(""), Some("dylib=stdc++"), None),
        (Some(""), windows_gnu, None),
        (Some("static=stdc++"), Some("dylib=stdc++"), Some("static=stdc++")),
        (Some("c++"), msvc, Some("c++")),
    ] {
        let named = named.map(String::from);
        assert_eq!(
            tools::runtime_library(&named, platform),
            linked,
            "CXXSTDLIB={:?}",
            named
        );
    }
}

#[test]
fn vswhere_output_is_read_as_bytes() {
    // CRLF line ends, and a description in the console's code page.
    let mut vswhere = b"instanceId: 3f2a91c7\r\ninstallationPath: C:\\VS  2019 (x86)\\Build Tools & Co\r\n".to_vec();
    vswhere.extend_from_slice(b"installationVersion: 16.11.34931.43\r\n");
    vswhere.extend_from_slice(b"description: Entorno con caracter\xedsticas completas\r\n");
    assert_eq!(
        layout::instances(&vswhere).ok(),
        Some(vec![r"C:\VS  2019 (x86)\Build Tools & Co"])
    );
    let mut described_first = b"description: caracter\xedsticas\r\n".to_vec();
    described_first.extend_from_slice(b"installationPath: C:\\VS\n");
    assert_eq!(layout::instances(&described_first).ok(), Some(vec![r"C:\VS"]));
    for nothing in [&b""[..], b"\r\n", b"installationPath: \r\n"] {
        let shown = String::from_utf8_lossy(nothing);
        assert!(
            matches!(layout::instances(nothing), Err(layout::Unread::Missing)),
            "{:?}",
            shown
        );
    }
    // A folder's name that the console's code page does not write as UTF-8
    // is not taken under a garbled name, and is told apart from none.
    assert!(matches!(
        layout::instances(b"installationPath: C:\\caf\x82\r\n"),
        Err(layout::Unread::NotUtf8)
    ));
    // Every instance, newest first by version, whatever order vswhere
    // lists them in: a prerelease of 18 before 17.8, before 16.11.
    let several = "instanceId: a\r\ninstallationPath: C:\\VS2019\r\ninstallationVersion: 16.11.34931.43\r\n\
        instanceId: b\r\ninstallationPath: C:\\VS\\18\\Insiders\r\ninstallationVersion: 18.0.11012.119\r\nisPrerelease: 1\r\n\
        instanceId: c\r\ninstallationPath: C:\\Programmes\\Visual Studio 2022 é\r\ninstallationVersion: 17.8.34330.188\r\n";
    assert_eq!(
        layout::instances(several.as_bytes()).ok(),
        Some(vec![
            r"C:\VS\18\Insiders",
            r"C:\Programmes\Visual Studio 2022 é",
            r"C:\VS2019"
        ])
    );
}

#[test]
fn versions_compare_as_numbers() {
    for (a, b, newer) in [
        ("14.38.33130", "14.29.30133", true),
        ("14.29.30133", "14.38.33130", false),
        ("14.100.1", "14.99.9", true),
        ("10.0.22621.0", "10.0.19041.0", true),
        ("10.0.22621.0", "10.0.22621.0", false),
        ("10.0.22621.1", "10.0.22621", true),
        ("10.0.22621", "10.0.22621.1", false),
    ] {
        assert_eq!(layout::newer(a, b), newer, "{} newer than {}", a, b);
    }
    assert_eq!(layout::version_in("14.38.33130 \r\n"), "14.38.33130");
    assert_eq!(layout::version_in("10.0.22621.0\\"), "10.0.22621.0");
}

#[test]
fn each_machine_has_its_compiler_folders_and_component() {
    assert_eq!(layout::machine("x86_64"), Some("x64"));
    assert_eq!(layout::machine("x86"), Some("x86"));
    assert_eq!(layout::machine("aarch64"), Some("arm64"));
    assert_eq!(layout::machine("arm"), None);
    assert_eq!(
        layout::component("x64"),
        "Microsoft.VisualStudio.Component.VC.Tools.x86.x64"
    );
    assert_eq!(
        layout::component("x86"),
        "Microsoft.VisualStudio.Component.VC.Tools.x86.x64"
    );
    assert_eq!(
        layout::component("arm64"),
        "Microsoft.VisualStudio.Component.VC.Tools.ARM64"
    );
    let x64: &[(&str, Option<&str>)] = &[(r"Hostx64\x64", None)];
    let x86_on_64_bit: &[(&str, Option<&str>)] = &[(r"Hostx64\x86", Some(r"Hostx64\x64")), (r"Hostx86\x86", None)];
    let x86_on_32_bit: &[(&str, Option<&str>)] = &[(r"Hostx86\x86", None)];
    // On an ARM64 machine without ARM64-hosted tools, the x64-hosted cross
    // compiler, and then the x86-hosted one.
    let arm64: &[(&str, Option<&str>)] = &[
        (r"HostARM64\arm64", None),
        (r"Hostx64\arm64", Some(r"Hostx64\x64")),
        (r"Hostx86\arm64", Some(r"Hostx86\x86")),
    ];
    assert_eq!(layout::compiler_folders("x64", true), x64);
    assert_eq!(layout::compiler_folders("x86", true), x86_on_64_bit);
    assert_eq!(layout::compiler_folders("x86", false), x86_on_32_bit);
    assert_eq!(layout::compiler_folders("arm64", true), arm64);
}

#[test]
fn visual_studio_is_looked_for_under_program_files_x86_or_else_program_files() {
    let dir = |dir: &str| Some(OsString::from(dir));
    // 64-bit Windows has both; 32-bit Windows has no ProgramFiles(x86), and
    // its installers use ProgramFiles.
    for (x86, native, used) in [
        (dir(r"D:\Apps (x86)"), dir(r"D:\Apps"), r"D:\Apps (x86)"),
        (None, dir(r"C:\Program Files"), r"C:\Program Files"),
        (None, None, r"C:\Program Files (x86)"),
    ] {
        assert_eq!(layout::program_files_x86(x86, native), OsString::from(used));
    }
}
