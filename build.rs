//! Compiles the C++ engine with the system's C++ compiler, one process per
//! translation unit in parallel, and links it into the proc-macro.

use std::cmp::Reverse;
use std::env;
use std::ffi::OsString;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;
use std::thread;

fn main() {
    let manifest_dir = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let src_dir = manifest_dir.join("engine").join("src");
    let include_dir = manifest_dir.join("engine").join("include");

    let sources: Vec<PathBuf> = ["unity_syntax.cpp", "unity_derive.cpp"].iter().map(|u| src_dir.join(u)).collect();
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=engine/src");
    println!("cargo:rerun-if-changed=engine/include");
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
    // `-pipe` lets the assembler run beside the compiler instead of after it.
    let mut flags: Vec<OsString> = vec![
        "-std=c++17".into(),
        "-fPIC".into(),
        "-fvisibility=hidden".into(),
        "-fvisibility-inlines-hidden".into(),
        "-pipe".into(),
    ];
    // The engine runs inside the compiler on every derive of every build of
    // the user's crate, and cargo builds proc-macros unoptimised by default,
    // so level 0 becomes -Og: with GCC it compiles faster than -O0 (the many
    // small template functions get inlined instead of emitted) and expands
    // about as fast as -O1, which costs a quarter more to compile. Clang
    // treats -Og as -O1.
    let opt_level = match env::var("OPT_LEVEL").as_deref() {
        Ok("0") | Err(_) => "0".to_string(),
        Ok(level) => level.to_string(),
    };
    flags.push(format!("-O{}", opt_level).into());
    // Cargo only says whether the profile wants debug info, not how much.
    // Line tables and function names (cargo's `debug = "limited"`) are what a
    // backtrace through the engine needs and cost far less to compile than
    // full info; `CXXFLAGS=-g` comes later on the command line and asks for
    // everything.
    let debug = env::var("DEBUG").unwrap_or_default();
    if !matches!(debug.as_str(), "" | "false" | "0" | "none") {
        flags.push("-g1".into());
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

// The units that take longest to compile (measured at -Og), started first so
// that none of them is left to run alone at the end when there are fewer
// jobs than units. ast.cpp is small but compiles every copy, move and
// destructor of the syntax tree. The rest follow, largest file first.
const SLOWEST_UNITS: &[&str] = &["syntax/parser.cpp", "syntax/ast.cpp", "syntax/parse_type.cpp"];

fn compile_order<'a>(sources: &'a [PathBuf], src_dir: &Path) -> Vec<&'a PathBuf> {
    let mut order: Vec<&PathBuf> = sources.iter().collect();
    order.sort_by_key(|source| {
        let relative = source.strip_prefix(src_dir).unwrap_or(source);
        let name = relative.to_string_lossy().replace('\\', "/");
        let rank = SLOWEST_UNITS
            .iter()
            .position(|slow| *slow == name)
            .unwrap_or(SLOWEST_UNITS.len());
        let size = fs::metadata(source).map(|m| m.len()).unwrap_or(0);
        (rank, Reverse(size))
    });
    order
}

// Runs up to NUM_JOBS compilers at once; each worker takes the next unit as
// soon as its compiler exits. After a failure no new unit starts, the
// running ones finish, and the first failure is reported.
fn compile_all(sources: &[PathBuf], src_dir: &Path, obj_dir: &Path, flags: &[OsString]) -> Vec<PathBuf> {
    let cxx = env::var_os("CXX").unwrap_or_else(|| "c++".into());
    let jobs = env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse::<usize>().ok())
        .unwrap_or(4)
        .max(1);
    let order = compile_order(sources, src_dir);
    let next = AtomicUsize::new(0);
    let failure: Mutex<Option<String>> = Mutex::new(None);
    thread::scope(|scope| {
        for _ in 0..jobs.min(order.len()) {
            let _worker = scope.spawn(|| loop {
                if failure.lock().unwrap().is_some() {
                    break;
                }
                let source = match order.get(next.fetch_add(1, Ordering::Relaxed)) {
                    Some(source) => *source,
                    None => break,
                };
                let object = obj_dir.join(object_name(source, src_dir));
                if let Err(message) = compile_one(&cxx, flags, source, &object) {
                    let _first = failure.lock().unwrap().get_or_insert(message);
                }
            });
        }
    });
    if let Some(message) = failure.into_inner().unwrap() {
        panic!("{}", message);
    }
    sources
        .iter()
        .map(|source| obj_dir.join(object_name(source, src_dir)))
        .collect()
}

fn compile_one(cxx: &OsString, flags: &[OsString], source: &Path, object: &Path) -> Result<(), String> {
    let status = Command::new(cxx)
        .args(flags)
        .arg("-c")
        .arg(source)
        .arg("-o")
        .arg(object)
        .status()
        .map_err(|e| format!("could not run the C++ compiler {:?}: {}", cxx, e))?;
    if status.success() {
        Ok(())
    } else {
        Err(format!("the C++ compiler failed on {} ({})", source.display(), status))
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
