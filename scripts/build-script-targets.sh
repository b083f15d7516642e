#!/usr/bin/env bash
# Runs the build script, as cargo compiled it, with the environment that
# cargo gives it on hosts this machine is not, and checks what it made:
#
#   x86_64-pc-windows-msvc  clang in cl mode and llvm-lib, against Wine's
#                           MSVC-compatible C headers: `glossmark_engine.lib`,
#                           objects that ask for the DLL C runtime (the static
#                           one with crt-static), and no C++ runtime to link;
#   x86_64-pc-windows-gnu   MinGW-w64: PE objects, the runtime linked in;
#   i686-unknown-linux-gnu  g++ and clang++ on this 64-bit system: 32-bit
#                           objects.
#
# Then it builds the proc-macro DLL for windows-gnu with Debian's rustc and
# the link lines the build script printed, and loads it with LoadLibrary
# under wine, with no MinGW directory on wine's path; the same DLL linked
# against the shared C++ runtime must fail to load there, or the check
# proves nothing. A missing tool fails the run: a check that cannot run
# must not pass.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
work="${GLOSSMARK_CHECK_TARGET_DIR:-$repo/target/checks}/build-script-targets"
old_rustc="${GLOSSMARK_OLD_RUSTC:-/usr/bin/rustc}"
mingw="x86_64-w64-mingw32"

fail() {
  echo "build-script-targets: FAILED: $*" >&2
  exit 1
}

clang_major="$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9][0-9]*\)\..*/\1/p' | head -n 1)"
clang_cl="${GLOSSMARK_CLANG_CL:-clang-cl-${clang_major:-none}}"
check=build-script-targets
# shellcheck source=scripts/check-helpers.sh
source "$repo/scripts/check-helpers.sh"
for tool in cargo rustc; do
  command -v "$tool" >/dev/null 2>&1 || lack "$tool" "cargo rustc"
done
if ! command -v "$old_rustc" >/dev/null 2>&1; then
  lack "Debian's rustc ($old_rustc)" rustc
elif ! ls "$("$old_rustc" --print target-libdir --target x86_64-pc-windows-gnu)"/libstd-*.rlib >/dev/null 2>&1; then
  lack "$old_rustc's standard library for x86_64-pc-windows-gnu" libstd-rust-dev-windows
fi
for tool in clang clang++ "$clang_cl"; do
  command -v "$tool" >/dev/null 2>&1 || lack "$tool" clang
done
for tool in llvm-lib llvm-readobj; do
  command -v "$tool" >/dev/null 2>&1 || lack "$tool" llvm
done
for tool in g++ ar readelf; do
  command -v "$tool" >/dev/null 2>&1 || lack "$tool" "g++ binutils"
done
echo 'int main() {}' | g++ -m32 -x c++ - -o /dev/null >/dev/null 2>&1 ||
  lack "a g++ that builds and links with -m32" g++-multilib
command -v "$mingw-g++-posix" >/dev/null 2>&1 || lack "$mingw-g++-posix" g++-mingw-w64-x86-64-posix
command -v "$mingw-gcc-posix" >/dev/null 2>&1 || lack "$mingw-gcc-posix" gcc-mingw-w64-x86-64-posix
for tool in "$mingw-ar" "$mingw-objdump"; do
  command -v "$tool" >/dev/null 2>&1 || lack "$tool" binutils-mingw-w64-x86-64
done
command -v wine >/dev/null 2>&1 || lack "wine" "wine wine64"
for tool in apt-get dpkg; do
  command -v "$tool" >/dev/null 2>&1 || lack "$tool" apt
done
fail_if_missing

rm -rf "$work/out" "$work/dll"
mkdir -p "$work/out" "$work/dll"

# The build script as cargo compiles it for this crate.
cargo build --quiet --offline --manifest-path "$repo/Cargo.toml" --target-dir "$work/target"
scripts=("$work"/target/debug/build/glossmark-*/build-script-main)
[ "${#scripts[@]}" -eq 1 ] && [ -x "${scripts[0]}" ] || fail "expected one compiled build script, found: ${scripts[*]}"
build_script="${scripts[0]}"

# Headers for the MSVC target: Wine's C runtime headers, unpacked from the
# package without installing Wine's development files, and the stand-in
# for <new> beside this script.
headers="$work/libwine-dev"
if [ ! -d "$headers/usr/include/wine/wine/msvcrt" ]; then
  rm -rf "$headers"
  mkdir -p "$headers"
  (cd "$headers" && apt-get download libwine-dev >/dev/null 2>&1) || fail "apt-get download libwine-dev failed"
  dpkg -x "$headers"/libwine-dev_*.deb "$headers"
  [ -d "$headers/usr/include/wine/wine/msvcrt" ] || fail "libwine-dev has no include/wine/wine/msvcrt"
fi
wine_include="$headers/usr/include/wine/wine"

# run_build_script NAME TARGET [VAR=VALUE...]: runs the build script in an
# environment of only what cargo sets for TARGET (its `cfg` values from
# rustc, the profile's settings, the directories) and the variables given;
# its output goes to $work/out/NAME.
run_build_script() {
  local name="$1" target="$2"
  shift 2
  local out="$work/out/$name"
  mkdir -p "$out"
  local cfg=()
  # `key="value"` lines become CARGO_CFG_KEY, a key's values joined with
  # commas; a bare `key` becomes CARGO_CFG_KEY set to nothing.
  while IFS= read -r line; do
    cfg+=("$line")
  done < <(rustc --print cfg --target "$target" ${RUSTFLAGS_FOR_CFG:-} | awk -F= '
    { key = toupper($1); value = $2; gsub(/"/, "", value)
      if (!(key in seen)) { order[n++] = key; seen[key] = value } else if (value != "") { seen[key] = seen[key] "," value } }
    END { for (i = 0; i < n; i++) print "CARGO_CFG_" order[i] "=" seen[order[i]] }')
  if ! env -i PATH="$PATH" HOME="$HOME" \
    CARGO=cargo RUSTC=rustc CARGO_MANIFEST_DIR="$repo" CARGO_PKG_NAME=glossmark \
    OUT_DIR="$out" TARGET="$target" HOST="$target" NUM_JOBS=2 OPT_LEVEL=0 DEBUG=true PROFILE=debug \
    "${cfg[@]}" "$@" "$build_script" >"$out/stdout" 2>"$out/stderr"; then
    [ -n "${EXPECT_FAILURE:-}" ] && return 0
    cat "$out/stderr" >&2
    fail "$name: the build script failed"
  fi
  [ -z "${EXPECT_FAILURE:-}" ] || fail "$name: the build script succeeded"
}

# link_lines NAME: the link lines the build script printed, one a line.
link_lines() {
  grep '^cargo:rustc-link-lib=' "$work/out/$1/stdout" | sed 's/^cargo:rustc-link-lib=//' || true
}

expect_link_lines() {
  local name="$1" expected="$2" got
  got="$(link_lines "$name" | tr '\n' ' ')"
  [ "$got" = "$expected" ] || fail "$name: printed the link lines '$got', expected '$expected'"
}

# check_msvc NAME CRT OTHER: the archive's objects each ask for the C
# runtime CRT (msvcrt or libcmt) and none for OTHER.
check_msvc() {
  local name="$1" crt="$2" other="$3" out="$work/out/$1"
  [ -f "$out/glossmark_engine.lib" ] || fail "$name: no glossmark_engine.lib in $out"
  [ ! -e "$out/libglossmark_engine.a" ] || fail "$name: made a GNU archive too"
  expect_link_lines "$name" "static=glossmark_engine "
  local directives members asking
  directives="$(llvm-readobj --coff-directives "$out/glossmark_engine.lib")"
  members="$(grep -c '^File: ' <<<"$directives" || true)"
  asking="$(grep -ci "/DEFAULTLIB:$crt\b" <<<"$directives" || true)"
  [ "$members" -ge 2 ] || fail "$name: glossmark_engine.lib holds $members objects"
  [ "$asking" = "$members" ] || fail "$name: $asking of $members objects ask for $crt:"$'\n'"$directives"
  if grep -qi "/DEFAULTLIB:$other\b" <<<"$directives"; then
    fail "$name: an object asks for $other:"$'\n'"$directives"
  fi
  echo "build-script-targets: $name: glossmark_engine.lib, $members objects asking for $crt, no C++ runtime line"
}

# check_objects NAME WHAT COUNTED MATCHING HEADERS: every object in the
# archive's HEADERS (lines matching COUNTED, one per object) matches
# MATCHING, as WHAT objects do.
check_objects() {
  local name="$1" what="$2" count matching
  count="$(grep -c "$3" <<<"$5" || true)"
  matching="$(grep -c "$4" <<<"$5" || true)"
  [ "$count" -ge 2 ] && [ "$matching" = "$count" ] || fail "$name: $matching of $count objects are $what:"$'\n'"$5"
  echo "build-script-targets: $name: $count $what objects, link lines: $(link_lines "$name" | tr '\n' ' ')"
}

# Without `__clang__`, clang-cl defines what cl.exe defines, so the headers,
# the engine's own included, take the branches they take under cl.exe.
msvc_flags="/U__clang__ /imsvc $repo/scripts/msvc-headers /imsvc $wine_include/msvcrt /imsvc $wine_include/windows"
run_build_script msvc x86_64-pc-windows-msvc CXX="$clang_cl" AR=llvm-lib CXXFLAGS="$msvc_flags"
check_msvc msvc msvcrt libcmt
RUSTFLAGS_FOR_CFG="-C target-feature=+crt-static" \
  run_build_script msvc-crt-static x86_64-pc-windows-msvc CXX="$clang_cl" AR=llvm-lib CXXFLAGS="$msvc_flags"
check_msvc msvc-crt-static libcmt msvcrt

# Without a compiler, the advice is Windows': no apt-get.
EXPECT_FAILURE=1 run_build_script msvc-missing x86_64-pc-windows-msvc CXX=/nonexistent/cl.exe
grep -q 'Developer Command Prompt' "$work/out/msvc-missing/stderr" && ! grep -q apt-get "$work/out/msvc-missing/stderr" ||
  fail "msvc-missing: the advice on a missing compiler is not Windows':"$'\n'"$(cat "$work/out/msvc-missing/stderr")"
EXPECT_FAILURE=1 run_build_script windows-gnu-missing x86_64-pc-windows-gnu CXX=/nonexistent/g++
grep -q 'MSYS2' "$work/out/windows-gnu-missing/stderr" && ! grep -q apt-get "$work/out/windows-gnu-missing/stderr" ||
  fail "windows-gnu-missing: the advice on a missing compiler is not MinGW's:"$'\n'"$(cat "$work/out/windows-gnu-missing/stderr")"
echo "build-script-targets: missing compilers on Windows: $(head -n 2 "$work/out/msvc-missing/stderr" | tail -n 1)"

run_build_script windows-gnu x86_64-pc-windows-gnu CXX="$mingw-g++-posix" AR="$mingw-ar" NUM_JOBS=4
out="$work/out/windows-gnu"
check_objects windows-gnu "64-bit PE" 'file format' 'file format pe-x86-64' \
  "$("$mingw-objdump" -f "$out/libglossmark_engine.a")"
expect_link_lines windows-gnu "static=glossmark_engine static=stdc++ "

# g++ by its default name, clang++ with an empty CXXSTDLIB: no runtime.
run_build_script i686-c++ i686-unknown-linux-gnu
run_build_script i686-clang++ i686-unknown-linux-gnu CXX=clang++ CXXSTDLIB=
for name in i686-c++ i686-clang++; do
  out="$work/out/$name"
  check_objects "$name" "32-bit ELF" 'Class:' 'Class: *ELF32' "$(readelf -h "$out/libglossmark_engine.a")"
done
expect_link_lines i686-c++ "static=glossmark_engine dylib=stdc++ "
expect_link_lines i686-clang++ "static=glossmark_engine "

# An Android host (Termux) links LLVM's shared C++ runtime. There is no
# Android sysroot here, so clang compiles for the Android target with the
# host's headers: this shows the build script's choices, not a real build.
libstdcxx="$(find /usr/include/c++ -mindepth 1 -maxdepth 1 -name '[0-9]*' | sort -V | tail -n 1)"
[ -n "$libstdcxx" ] || fail "android: no libstdc++ headers under /usr/include/c++"
host_headers="-isystem $libstdcxx -isystem /usr/include/x86_64-linux-gnu/c++/${libstdcxx##*/}"
run_build_script android x86_64-linux-android CXX=clang++ CXXFLAGS="$host_headers"
out="$work/out/android"
check_objects android "x86-64 ELF" 'Machine:' 'Machine: *Advanced Micro Devices X86-64' \
  "$(readelf -h "$out/libglossmark_engine.a")"
expect_link_lines android "static=glossmark_engine dylib=c++_shared "

# The proc-macro DLL for windows-gnu, linked as cargo would link it from
# the build script's lines, and a loader that calls LoadLibrary on it.
# build_dll NAME OUT: links src/lib.rs with the lines in $work/out/OUT.
build_dll() {
  local name="$1" out="$work/out/$2" args=()
  while IFS= read -r line; do
    case "$line" in
      cargo:rustc-link-search=*) args+=(-L "${line#cargo:rustc-link-search=}") ;;
      cargo:rustc-link-lib=*) args+=(-l "${line#cargo:rustc-link-lib=}") ;;
    esac
  done <"$out/stdout"
  mkdir -p "$work/dll/$name"
  # The crate's documentation reads its version, which cargo sets.
  CARGO_PKG_VERSION="$(sed -n 's/^version = "\(.*\)"$/\1/p' "$repo/Cargo.toml" | head -n 1)" \
    "$old_rustc" --edition=2021 --crate-name glossmark --crate-type proc-macro --target x86_64-pc-windows-gnu \
    -C linker="$mingw-gcc-posix" "${args[@]}" --out-dir "$work/dll/$name" "$repo/src/lib.rs" ||
    fail "$name: rustc could not build the proc-macro DLL"
  [ -f "$work/dll/$name/glossmark.dll" ] || fail "$name: no glossmark.dll"
}
build_dll static windows-gnu
imports="$("$mingw-objdump" -p "$work/dll/static/glossmark.dll" | sed -n 's/^\tDLL Name: //p' | tr '\n' ' ')"
if grep -qiE 'libstdc\+\+|libgcc|libwinpthread' <<<"$imports"; then
  fail "the windows-gnu proc-macro DLL imports a MinGW runtime DLL: $imports"
fi

# The same DLL with the C++ runtime as a DLL: what the build script printed
# before it linked the runtime in.
run_build_script windows-gnu-shared x86_64-pc-windows-gnu CXX="$mingw-g++-posix" AR="$mingw-ar" \
  CXXSTDLIB=dylib=stdc++
expect_link_lines windows-gnu-shared "static=glossmark_engine dylib=stdc++ "
build_dll shared windows-gnu-shared

cat >"$work/dll/loader.c" <<'EOF'
#include <stdio.h>
#include <windows.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  HMODULE module = LoadLibraryA(argv[1]);
  if (module == NULL) {
    printf("LoadLibrary(%s) failed: error %lu\n", argv[1], GetLastError());
    return 1;
  }
  printf("LoadLibrary(%s) loaded it\n", argv[1]);
  return 0;
}
EOF
"$mingw-gcc-posix" -static -O1 -o "$work/dll/loader.exe" "$work/dll/loader.c"

# Wine's own path holds only its system directories: no MinGW directory, as
# on a Windows machine whose PATH lacks MinGW's bin directory.
export WINEPREFIX="$work/wineprefix" WINEDEBUG=-all
unset WINEPATH
if [ ! -d "$WINEPREFIX" ]; then
  wineboot --init >/dev/null 2>&1 || fail "wineboot could not make a wine prefix in $WINEPREFIX"
fi
# Prints what the loader says about the DLL in directory $1, and fails as
# it does. The loader always says something; wine, which now and then fails
# to start a program at all, gets one more try when it has not.
load() {
  local said status
  for _ in 1 2; do
    status=0
    said="$(cd "$work/dll/$1" && wine "$work/dll/loader.exe" glossmark.dll 2>/dev/null | tr -d '\r')" ||
      status=$?
    [ -n "$said" ] && break
  done
  echo "$said"
  return "$status"
}
if ! loaded="$(load static)"; then
  fail "windows-gnu: the proc-macro DLL does not load without MinGW on the path: $loaded (imports: $imports)"
fi
# The control fails for the reason it exists: a DLL it depends on is not
# found (ERROR_MOD_NOT_FOUND).
if shared="$(load shared)" || [[ "$shared" != *"error 126"* ]]; then
  fail "windows-gnu: the DLL linked against the shared C++ runtime does not fail to load with error 126, so the check shows nothing: $shared"
fi
echo "build-script-targets: windows-gnu: $loaded (imports: $imports); with the shared runtime: $shared"
echo "build-script-targets: ok"
