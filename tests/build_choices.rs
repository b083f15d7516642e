//! The build script's choices that do not depend on the host it runs on,
//! checked here on any host: its modules are compiled into this test as
//! they are into the script. The cl family's options, which wrappers run
//! the compiles, and the C++ runtime to link.

#[allow(dead_code)]
#[path = "../build/tools.rs"]
mod tools;

#[allow(dead_code)]
#[path = "../build/gnu.rs"]
mod gnu;

#[allow(dead_code)]
#[path = "../build/windows/cl.rs"]
mod cl;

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
        clang_target: Option<&'static str>,
        /// The options after `/nologo /std:c++17 /EHsc /utf-8`.
        then: &'static [&'static str],
    }
    let root = OsString::from("C:/crate");
    let cases = [
        Case {
            opt_level: "0",
            debug: true,
            target_features: "",
            clang_target: None,
            then: &["/MD", "/Od", "/Z7"],
        },
        Case {
            opt_level: "",
            debug: false,
            target_features: "",
            clang_target: None,
            then: &["/MD", "/Od"],
        },
        Case {
            opt_level: "1",
            debug: false,
            target_features: "",
            clang_target: None,
            then: &["/MD", "/O1"],
        },
        Case {
            opt_level: "s",
            debug: false,
            target_features: "",
            clang_target: None,
            then: &["/MD", "/O1"],
        },
        Case {
            opt_level: "z",
            debug: false,
            target_features: "",
            clang_target: None,
            then: &["/MD", "/O1"],
        },
        Case {
            opt_level: "2",
            debug: false,
            target_features: "",
            clang_target: None,
            then: &["/MD", "/O2"],
        },
        Case {
            opt_level: "3",
            debug: true,
            target_features: "",
            clang_target: None,
            then: &["/MD", "/O2", "/Z7"],
        },
        Case {
            opt_level: "0",
            debug: false,
            target_features: "fxsr,sse,sse2,crt-static",
            clang_target: None,
            then: &["/MT", "/Od"],
        },
        Case {
            opt_level: "0",
            debug: false,
            target_features: "fxsr,sse,sse2",
            clang_target: Some("x86_64-pc-windows-msvc"),
            then: &["/MD", "/Od", "--target=x86_64-pc-windows-msvc"],
        },
    ];
    for case in &cases {
        let flags = strings(&cl::compile_flags(&cl::Settings {
            opt_level: case.opt_level,
            debug: case.debug,
            target_features: case.target_features,
            clang_target: case.clang_target,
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
fn cl_style_compilers_are_known_by_name() {
    for (program, cl) in [
        ("cl", true),
        ("cl.exe", true),
        ("CL.EXE", true),
        (
            r"C:\Program Files\Microsoft Visual Studio\VC\bin\Hostx64\x64\cl.exe",
            true,
        ),
        ("clang-cl", true),
        ("clang-cl-14", true),
        (r"C:\LLVM\bin\CLANG-CL.EXE", true),
        ("clang++", false),
        ("clang", false),
        ("g++", false),
        ("c++", false),
    ] {
        assert_eq!(cl::is_cl(program), cl, "{}", program);
    }
}

#[test]
fn clang_cl_ends_the_options_before_the_source() {
    let object = OsString::from("out/unit0.o");
    let source = || OsString::from("/Users/me/engine/src/unit.cpp");
    assert_eq!(
        strings(&cl::unit_args(source(), &object, true)),
        ["/c", "/Foout/unit0.o", "--", "/Users/me/engine/src/unit.cpp"]
    );
    assert_eq!(
        strings(&cl::unit_args(source(), &object, false)),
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
}

#[test]
fn the_cxx_runtime_is_the_named_one_or_the_platforms() {
    let windows_gnu = cl::platform_runtime(false);
    let msvc = cl::platform_runtime(true);
    assert_eq!(windows_gnu, Some("static=stdc++"), "MinGW's libstdc++ is linked in");
    assert_eq!(msvc, None, "MSVC's objects name their runtime themselves");
    #[cfg(not(windows))]
    for (os, runtime) in [
        ("linux", "dylib=stdc++"),
        ("macos", "dylib=c++"),
        ("ios", "dylib=c++"),
        ("freebsd", "dylib=c++"),
        ("openbsd", "dylib=c++"),
        ("android", "dylib=c++_shared"),
        ("netbsd", "dylib=stdc++"),
    ] {
        assert_eq!(gnu::runtime_for(os), runtime, "{}", os);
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
