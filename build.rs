//! Compiles the C++ engine with the system's C++ compiler, one process per
//! translation unit in parallel, and links it into the proc-macro.

use std::env;
use std::ffi::OsString;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Child, Command};

fn main() {
    let manifest_dir = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let src_dir = manifest_dir.join("engine").join("src");
    let include_dir = manifest_dir.join("engine").join("include");

    let mut sources = Vec::new();
    let mut headers = Vec::new();
    collect_files(&src_dir, &mut sources, &mut headers);
    collect_files(&include_dir, &mut sources, &mut headers);
    sources.sort();
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=engine/src");
    println!("cargo:rerun-if-changed=engine/include");
    for file in sources.iter().chain(headers.iter()) {
        println!("cargo:rerun-if-changed={}", file.display());
    }
    for var in ["CXX", "CXXFLAGS", "AR", "OPT_LEVEL", "DEBUG"] {
        println!("cargo:rerun-if-env-changed={}", var);
    }

    let obj_dir = out_dir.join("engine");
    fs::create_dir_all(&obj_dir).expect("create the object directory");
    let flags = compile_flags(&src_dir, &include_dir);
    let objects = compile_all(&sources, &src_dir, &obj_dir, &flags);
    let archive = out_dir.join("libglossmark_engine.a");
    archive_objects(&archive, &objects);

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static=glossmark_engine");
    let target_os = env::var("CARGO_CFG_TARGET_OS").unwrap_or_default();
    let runtime = if target_os == "macos" || target_os == "ios" || target_os == "freebsd" {
        "c++"
    } else {
        "stdc++"
    };
    println!("cargo:rustc-link-lib=dylib={}", runtime);
}

fn collect_files(dir: &Path, sources: &mut Vec<PathBuf>, headers: &mut Vec<PathBuf>) {
    let entries = fs::read_dir(dir).unwrap_or_else(|e| panic!("read {}: {}", dir.display(), e));
    for entry in entries {
        let path = entry.expect("directory entry").path();
        if path.is_dir() {
            collect_files(&path, sources, headers);
        } else if path.extension().map_or(false, |e| e == "cpp") {
            sources.push(path);
        } else if path.extension().map_or(false, |e| e == "h" || e == "def") {
            headers.push(path);
        }
    }
}

fn compile_flags(src_dir: &Path, include_dir: &Path) -> Vec<OsString> {
    let mut flags: Vec<OsString> = vec![
        "-std=c++17".into(),
        "-fPIC".into(),
        "-fvisibility=hidden".into(),
        "-fvisibility-inlines-hidden".into(),
    ];
    let opt_level = env::var("OPT_LEVEL").unwrap_or_else(|_| "0".to_string());
    flags.push(format!("-O{}", opt_level).into());
    let debug = env::var("DEBUG").unwrap_or_default();
    if !matches!(debug.as_str(), "" | "false" | "0" | "none") {
        flags.push("-g".into());
    }
    flags.push("-I".into());
    flags.push(include_dir.as_os_str().to_owned());
    flags.push("-I".into());
    flags.push(src_dir.as_os_str().to_owned());
    if let Ok(extra) = env::var("CXXFLAGS") {
        flags.extend(extra.split_whitespace().map(OsString::from));
    }
    flags
}

fn object_name(source: &Path, src_dir: &Path) -> String {
    let relative = source.strip_prefix(src_dir).unwrap_or(source);
    let mut name = relative.to_string_lossy().replace(['/', '\\'], "_");
    name.push_str(".o");
    name
}

fn compile_all(sources: &[PathBuf], src_dir: &Path, obj_dir: &Path, flags: &[OsString]) -> Vec<PathBuf> {
    let cxx = env::var_os("CXX").unwrap_or_else(|| "c++".into());
    let jobs = env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse::<usize>().ok())
        .unwrap_or(4)
        .max(1);
    let mut running: Vec<(Child, PathBuf)> = Vec::new();
    let mut objects = Vec::new();
    for source in sources {
        if running.len() >= jobs {
            let (child, src) = running.remove(0);
            wait_for(child, &src);
        }
        let object = obj_dir.join(object_name(source, src_dir));
        let child = Command::new(&cxx)
            .args(flags)
            .arg("-c")
            .arg(source)
            .arg("-o")
            .arg(&object)
            .spawn()
            .unwrap_or_else(|e| panic!("could not run the C++ compiler {:?}: {}", cxx, e));
        running.push((child, source.clone()));
        objects.push(object);
    }
    for (child, src) in running {
        wait_for(child, &src);
    }
    objects
}

fn wait_for(mut child: Child, source: &Path) {
    let status = child.wait().expect("wait for the C++ compiler");
    if !status.success() {
        panic!("the C++ compiler failed on {} ({})", source.display(), status);
    }
}

fn archive_objects(archive: &Path, objects: &[PathBuf]) {
    let _ = fs::remove_file(archive);
    let ar = env::var_os("AR").unwrap_or_else(|| "ar".into());
    let status = Command::new(&ar)
        .arg("crs")
        .arg(archive)
        .args(objects)
        .status()
        .unwrap_or_else(|e| panic!("could not run the archiver {:?}: {}", ar, e));
    if !status.success() {
        panic!("the archiver failed ({})", status);
    }
}
