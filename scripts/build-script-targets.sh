#!/usr/bin/env bash
# Runs the build script, as cargo compiled it on this Linux machine, with
# the environment that cargo gives it on Linux-like hosts this machine is
# not, and checks what it made:
#
#   i686-unknown-linux-gnu  g++ and clang++ on this 64-bit system: 32-bit
#                           objects, and the C++ runtime's link line (none
#                           with an empty CXXSTDLIB);
#   x86_64-linux-android    clang for that target: x86-64 objects and LLVM's
#                           shared C++ runtime;
#   riscv64gc-unknown-linux-gnu  clang++, which must not be told Rust's
#                           RISC-V triple: Clang does not know its extension
#                           letters and stops.
#
# The Windows hosts run the build script compiled for Windows, under wine:
# scripts/windows-build-script.sh. A missing tool fails the run: a check
# that cannot run must not pass.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
work="${GLOSSMARK_CHECK_TARGET_DIR:-$repo/target/checks}/build-script-targets"

fail() {
  echo "build-script-targets: FAILED: $*" >&2
  exit 1
}

check=build-script-targets
# shellcheck source=scripts/check-helpers.sh
source "$repo/scripts/check-helpers.sh"
for tool in cargo rustc; do
  command -v "$tool" >/dev/null 2>&1 || lack "$tool" "cargo rustc"
done
command -v clang++ >/dev/null 2>&1 || lack clang++ clang
for tool in g++ ar readelf; do
  command -v "$tool" >/dev/null 2>&1 || lack "$tool" "g++ binutils"
done
echo 'int main() {}' | g++ -m32 -x c++ - -o /dev/null >/dev/null 2>&1 ||
  lack "a g++ that builds and links with -m32" g++-multilib
fail_if_missing

rm -rf "$work/out"
mkdir -p "$work/out"

# The build script as cargo compiles it for this crate.
cargo build --quiet --offline --manifest-path "$repo/Cargo.toml" --target-dir "$work/target"
scripts=("$work"/target/debug/build/glossmark-*/build-script-main)
[ "${#scripts[@]}" -eq 1 ] && [ -x "${scripts[0]}" ] || fail "expected one compiled build script, found: ${scripts[*]}"
build_script="${scripts[0]}"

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
  while IFS= read -r line; do
    cfg+=("$line")
  done < <(cargo_cfg "$target")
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

# link_lines NAME: the link lines the build script printed, one a line:
# libraries as `rustc-link-lib` has them, link arguments after `arg `, each
# object by its file name.
link_lines() {
  sed -n -e 's/^cargo:rustc-link-lib=//p' -e 's|^cargo:rustc-link-arg=.*/\(unit[0-9]*\.o\)$|arg \1|p' \
    -e '/^cargo:rustc-link-arg=.*\//!s/^cargo:rustc-link-arg=/arg /p' "$work/out/$1/stdout"
}

# objects NAME: the objects that the build script hands the linker.
objects() {
  sed -n 's/^cargo:rustc-link-arg=\(.*\.o\)$/\1/p' "$work/out/$1/stdout"
}

expect_link_lines() {
  local name="$1" expected="$2" got
  got="$(link_lines "$name" | tr '\n' ' ')"
  [ "$got" = "$expected" ] || fail "$name: printed the link lines '$got', expected '$expected'"
}

# check_objects NAME WHAT COUNTED MATCHING HEADERS: every object in the
# objects' HEADERS (lines matching COUNTED, one per object) matches
# MATCHING, as WHAT objects do.
check_objects() {
  local name="$1" what="$2" count matching
  count="$(grep -c "$3" <<<"$5" || true)"
  matching="$(grep -c "$4" <<<"$5" || true)"
  [ "$count" -ge 2 ] && [ "$matching" = "$count" ] || fail "$name: $matching of $count objects are $what:"$'\n'"$5"
  echo "build-script-targets: $name: $count $what objects, link lines: $(link_lines "$name" | tr '\n' ' ')"
}

# g++ by its default name, clang++ with an empty CXXSTDLIB: no runtime.
run_build_script i686-c++ i686-unknown-linux-gnu
run_build_script i686-clang++ i686-unknown-linux-gnu CXX=clang++ CXXSTDLIB=
# The platform's runtime goes after the objects; the one CXXSTDLIB names
# (here none) beside the archive.
mapfile -t linked < <(objects i686-c++)
[ "${#linked[@]}" -gt 0 ] || fail "i686-c++: no objects to link"
check_objects i686-c++ "32-bit ELF" 'Class:' 'Class: *ELF32' "$(readelf -h "${linked[@]}")"
expect_link_lines i686-c++ "arg unit0.o arg unit1.o arg -lstdc++ "
expect_link_lines i686-clang++ "static=glossmark_engine "
check_objects i686-clang++ "32-bit ELF" 'Class:' 'Class: *ELF32' "$(readelf -h "$work/out/i686-clang++/libglossmark_engine.a")"

# An Android host (Termux) links LLVM's shared C++ runtime. There is no
# Android sysroot here, so clang compiles for the Android target with the
# host's headers: this shows the build script's choices, not a real build.
libstdcxx="$(find /usr/include/c++ -mindepth 1 -maxdepth 1 -name '[0-9]*' | sort -V | tail -n 1)"
[ -n "$libstdcxx" ] || fail "android: no libstdc++ headers under /usr/include/c++"
host_headers="-isystem $libstdcxx -isystem /usr/include/x86_64-linux-gnu/c++/${libstdcxx##*/}"
run_build_script android x86_64-linux-android CXX=clang++ CXXFLAGS="$host_headers"
out="$work/out/android"
mapfile -t linked < <(objects android)
check_objects android "x86-64 ELF" 'Machine:' 'Machine: *Advanced Micro Devices X86-64' \
  "$(readelf -h "${linked[@]}")"
expect_link_lines android "arg unit0.o arg unit1.o arg -lc++_shared "

# A RISC-V host with clang++: Rust's triple names the extensions
# (`riscv64gc`), which Clang rejects as an unknown target, so the compiler
# is left to its own. There is no RISC-V toolchain here, so the objects are
# this machine's: this shows that the build goes through, not a real build.
run_build_script riscv64-clang++ riscv64gc-unknown-linux-gnu CXX=clang++
out="$work/out/riscv64-clang++"
mapfile -t linked < <(objects riscv64-clang++)
check_objects riscv64-clang++ "ELF" 'Class:' 'Class: *ELF' "$(readelf -h "${linked[@]}")"
expect_link_lines riscv64-clang++ "arg unit0.o arg unit1.o arg -lstdc++ "

echo "build-script-targets: ok"
