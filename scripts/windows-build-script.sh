#!/usr/bin/env bash
# Runs the build script compiled for Windows (x86_64-pc-windows-gnu, by
# Debian's rustc 1.63 and MinGW-w64) under wine, in a throwaway prefix laid
# out as a Windows machine: Visual Studio or its Build Tools, the Windows
# SDK and its registry value, a Developer prompt's environment, MinGW-w64,
# or none of these. The Windows tools are stand-ins (small MinGW programs,
# scripts/windows-stand-ins/stand_in.c) that log their arguments, INCLUDE
# and PATH, and write the files they are asked for; cl.exe fails as the
# real one does when INCLUDE does not lead to the C runtime's headers.
#
# Wine starts Linux programs but hands back no process handle, so the build
# script cannot drive a real compile from Windows. Instead the logged
# commands are replayed on Linux: the cl commands with clang in cl mode
# against Wine's MSVC-compatible headers, then llvm-lib, checking that the
# objects are real, of the target's machine, and ask for the DLL C runtime
# (the static one under crt-static); the MinGW commands with MinGW-w64's
# g++ and ar, then the proc-macro DLL is linked by rustc 1.63 from the
# script's link lines and loaded with LoadLibrary under wine, with no MinGW
# directory on the path (and the same DLL linked against the shared C++
# runtime must fail to load there, or the check shows nothing).
#
# Every scenario runs and every mismatch is listed before the run fails. A
# missing tool fails the run: a check that cannot run must not pass.
# The scenarios' variables and checks are single-quoted, to be expanded
# when each one runs.
# shellcheck disable=SC2016
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
work="${GLOSSMARK_CHECK_TARGET_DIR:-$repo/target/checks}/windows-build-script"
old_rustc="${GLOSSMARK_OLD_RUSTC:-/usr/bin/rustc}"
mingw="x86_64-w64-mingw32"
started=$SECONDS

fail() {
  echo "windows-build-script: FAILED: $*" >&2
  exit 1
}

clang_major="$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9][0-9]*\)\..*/\1/p' | head -n 1)"
clang_cl="${GLOSSMARK_CLANG_CL:-clang-cl-${clang_major:-none}}"
check=windows-build-script
# shellcheck source=scripts/check-helpers.sh
source "$repo/scripts/check-helpers.sh"
command -v rustc >/dev/null 2>&1 || lack rustc "rustc"
if ! command -v "$old_rustc" >/dev/null 2>&1; then
  lack "Debian's rustc ($old_rustc)" rustc
elif ! ls "$("$old_rustc" --print target-libdir --target x86_64-pc-windows-gnu)"/libstd-*.rlib >/dev/null 2>&1; then
  lack "$old_rustc's standard library for x86_64-pc-windows-gnu" libstd-rust-dev-windows
fi
for tool in clang "$clang_cl"; do
  command -v "$tool" >/dev/null 2>&1 || lack "$tool" clang
done
for tool in llvm-lib llvm-readobj; do
  command -v "$tool" >/dev/null 2>&1 || lack "$tool" llvm
done
command -v "$mingw-g++-posix" >/dev/null 2>&1 || lack "$mingw-g++-posix" g++-mingw-w64-x86-64-posix
command -v "$mingw-gcc-posix" >/dev/null 2>&1 || lack "$mingw-gcc-posix" gcc-mingw-w64-x86-64-posix
for tool in "$mingw-ar" "$mingw-objdump"; do
  command -v "$tool" >/dev/null 2>&1 || lack "$tool" binutils-mingw-w64-x86-64
done
for tool in wine wineserver; do
  command -v "$tool" >/dev/null 2>&1 || lack "$tool" wine
done
[ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null 2>&1 || lack "wine64" wine64
for tool in apt-get dpkg; do
  command -v "$tool" >/dev/null 2>&1 || lack "$tool" apt
done
fail_if_missing

rm -rf "${work:?}/out" "$work/bin" "$work/dll" "$work/wineprefix"
mkdir -p "$work/out" "$work/bin" "$work/dll"

# The build script, from the file that Cargo.toml names, compiled as cargo
# compiles it (a binary of the crate's edition) but for Windows.
build_file="$(sed -n 's/^build = "\(.*\)"$/\1/p' "$repo/Cargo.toml" | head -n 1)"
edition="$(sed -n 's/^edition = "\(.*\)"$/\1/p' "$repo/Cargo.toml" | head -n 1)"
build_script="$work/bin/build-script-build.exe"
"$old_rustc" --edition="${edition:-2021}" --crate-name build_script_build --crate-type bin \
  --target x86_64-pc-windows-gnu -C linker="$mingw-gcc-posix" -C debuginfo=0 \
  -o "$build_script" "$repo/${build_file:-build.rs}" ||
  fail "$old_rustc could not compile ${build_file:-build.rs} for x86_64-pc-windows-gnu"
stand_in_exe="$work/bin/stand-in/stand_in.exe"
mkdir -p "${stand_in_exe%/*}"
"$mingw-gcc-posix" -static -O1 -Wall -Wextra -Werror -o "$stand_in_exe" \
  "$repo/scripts/windows-stand-ins/stand_in.c" || fail "the stand-in tools do not compile"

# Headers for the replayed cl commands: Wine's C runtime headers, unpacked
# from the package without installing Wine's development files, and the
# stand-in for <new> in scripts/msvc-headers.
headers="$work/libwine-dev"
if [ ! -d "$headers/usr/include/wine/wine/msvcrt" ]; then
  rm -rf "$headers"
  mkdir -p "$headers"
  (cd "$headers" && apt-get download libwine-dev >/dev/null 2>&1) || fail "apt-get download libwine-dev failed"
  dpkg -x "$headers"/libwine-dev_*.deb "$headers"
  [ -d "$headers/usr/include/wine/wine/msvcrt" ] || fail "libwine-dev has no include/wine/wine/msvcrt"
fi
wine_include="$headers/usr/include/wine/wine"
# Without `__clang__`, clang-cl defines what cl.exe defines, so the headers,
# the engine's own included, take the branches they take under cl.exe.
replay_cl_flags=(/U__clang__ /imsvc "$repo/scripts/msvc-headers" /imsvc "$wine_include/msvcrt"
  /imsvc "$wine_include/windows")

# Wine's prefix, set up before the first Windows program runs, without a
# display and with no prompt to install Mono or Gecko. Its server starts
# first and stays up (ten idle minutes at most, should this script be
# killed), and is stopped at the end.
export WINEPREFIX="$work/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY WINEPATH
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
trap 'exit 1' INT TERM
mkdir -p "$WINEPREFIX"
prefix_started=$SECONDS
{ wineserver -p600 && timeout 300 wine wineboot --init; } >"$work/wine-setup.log" 2>&1 || {
  cat "$work/wine-setup.log"
  fail "wine could not set up its prefix in $WINEPREFIX"
}
echo "windows-build-script: wine's prefix is ready ($((SECONDS - prefix_started))s)"
drive_c="$WINEPREFIX/drive_c"

# A Unix path as Windows sees it, and back. Wine's prefix spells
# C:\Users as `users`.
win() {
  local path="$1"
  if [[ "$path" == "$drive_c/"* ]]; then
    path="C:/${path#"$drive_c/"}"
    path="${path/#C:\/users\//C:/Users/}"
  else
    path="Z:$path"
  fi
  printf '%s' "${path//\//\\}"
}
unix() {
  local path="${1//\\//}"
  case "$path" in
    [Cc]:/[Uu]sers/*) path="$drive_c/users/${path:9}" ;;
    [Cc]:/*) path="$drive_c/${path:3}" ;;
    [Zz]:/*) path="${path:2}" ;;
  esac
  printf '%s' "$path"
}

# A list of Windows paths, `;`-separated, in one spelling: lower case, `\`
# only, no doubled separators and no `\` at an entry's end.
norm() {
  printf '%s' "$1" | tr '/' '\\' | tr '[:upper:]' '[:lower:]' |
    sed -e 's/\\\\*/\\/g' -e 's/\\;/;/g' -e 's/\\$//'
}

# --- The machine: what is installed, in the prefix ---------------------------

vs2022="Program Files/Microsoft Visual Studio/2022/Community"
build_tools="VS  2019 (x86)/Build Tools & Co"
installer="Program Files (x86)/Microsoft Visual Studio/Installer"
sdk_default="Program Files (x86)/Windows Kits/10"
sdk_elsewhere="Microsoft SDKs/Windows Kits/10"
llvm="LLVM/bin"
msys="msys64/mingw64/bin"
tools="tools/bin"
sdk_version="10.0.22621.0"
kits_key='HKLM\SOFTWARE\Microsoft\Windows Kits\Installed Roots'

# Installs the stand-in as DIR/NAME (DIR under C:\).
stand_in() {
  mkdir -p "$drive_c/$1"
  cp "$stand_in_exe" "$drive_c/$1/$2"
}

# A toolset of an instance: its headers, and cl.exe and lib.exe in each
# bin folder given (`Hostx64/x64`...).
lay_out_toolset() {
  local root="$drive_c/$1/VC/Tools/MSVC/$2" bin
  shift 2
  mkdir -p "$root/include"
  echo '// the toolset header that cl.exe needs first' >"$root/include/vcruntime.h"
  for bin in "$@"; do
    stand_in "${root#"$drive_c/"}/bin/$bin" cl.exe
    stand_in "${root#"$drive_c/"}/bin/$bin" lib.exe
  done
}

# The toolset an instance uses by default, as Visual Studio writes it: with
# white space and a CRLF after the version.
default_toolset() {
  mkdir -p "$drive_c/$1/VC/Auxiliary/Build"
  printf '%s \r\n' "$2" >"$drive_c/$1/VC/Auxiliary/Build/Microsoft.VCToolsVersion.default.txt"
}

# What vswhere prints for an instance that has the components given: CRLF
# line ends, and a description that is not UTF-8. Each instance is added to
# the list of its component; VSWHERE_VERSION gives its version, and
# VSWHERE_PRERELEASE=1 lists it only under `-prerelease`.
vswhere_finds() {
  local instance="$1" component list
  shift
  stand_in "$installer" vswhere.exe
  for component in "$@"; do
    list="$drive_c/$installer/Microsoft.VisualStudio.Component.$component"
    [ -z "${VSWHERE_PRERELEASE:-}" ] || list="$list.prerelease"
    printf '%s\r\n' "instanceId: 3f2a91c7" "installDate: 14/03/2026 09:12:44" \
      "installationName: VisualStudio/17.8.3+34330.188" "installationPath: $(win "$drive_c/$instance")" \
      "installationVersion: ${VSWHERE_VERSION:-17.8.34330.188}" "productId: Microsoft.VisualStudio.Product.Community" \
      "isPrerelease: ${VSWHERE_PRERELEASE:-0}" "displayName: Visual Studio Community 2022" \
      "$(printf 'description: Entorno de desarrollo integrado con caracter\355sticas completas')" \
      >>"$list.txt"
  done
}

# Visual Studio 2022 Community (`Hostx64`): two toolsets, 14.38 the default,
# and a newer folder that an update left without its bin.
install_vs2022() {
  local bins=(Hostx64/x64 Hostx64/x86 Hostx64/arm64 Hostx86/x86 HostARM64/arm64)
  lay_out_toolset "$vs2022" 14.29.30133 "${bins[@]}"
  lay_out_toolset "$vs2022" 14.38.33130 "${bins[@]}"
  mkdir -p "$drive_c/$vs2022/VC/Tools/MSVC/14.40.33807/include"
  default_toolset "$vs2022" 14.38.33130
  vswhere_finds "$vs2022" VC.Tools.x86.x64 VC.Tools.ARM64
}

# Build Tools 2019 (`HostX64`) under a path with two spaces, parentheses
# and `&`, with no tools that run on ARM64.
install_build_tools() {
  lay_out_toolset "$build_tools" 14.29.30133 HostX64/x64 HostX64/x86 HostX64/arm64 HostX86/x86
  default_toolset "$build_tools" 14.29.30133
  vswhere_finds "$build_tools" VC.Tools.x86.x64 VC.Tools.ARM64
}

# A Windows 10 SDK under C:\DIR: the headers' three folders, kernel32.lib
# for each machine, an older complete version, and a newer one that an
# uninstall left empty.
install_sdk() {
  local root="$drive_c/$1" version arch
  for version in 10.0.19041.0 "$sdk_version"; do
    mkdir -p "$root/Include/$version/um" "$root/Include/$version/shared" "$root/Include/$version/ucrt"
    echo '// the C runtime header that cl.exe needs' >"$root/Include/$version/ucrt/corecrt.h"
    for arch in x64 x86 arm64; do
      mkdir -p "$root/Lib/$version/um/$arch"
      echo 'kernel32' >"$root/Lib/$version/um/$arch/kernel32.lib"
    done
  done
  mkdir -p "$root/Lib/10.0.26100.0/um" "$root/Include/10.0.26100.0"
}

# MinGW-w64 as MSYS2 installs it: its g++, under the names c++ and g++,
# and ar.
install_mingw() {
  stand_in "$msys" c++.exe
  stand_in "$msys" g++.exe
  stand_in "$msys" ar.exe
}

# clang-cl and llvm-lib as LLVM's installer puts them, and compiler
# wrappers in a folder of tools.
install_llvm_and_wrappers() {
  stand_in "$llvm" clang-cl.exe
  stand_in "$llvm" clang++.exe
  stand_in "$llvm" llvm-lib.exe
  stand_in "$tools" clang-cl.exe
  stand_in "$tools" sccache.exe
  stand_in "$tools" ccache.exe
}

kits_root=""
# Sets KitsRoot10 in the registry's 32-bit view, where the SDK's installer
# writes it, or removes it when VALUE is empty; then reads it back, since
# wine now and then fails to start a program (reg.exe gets a second try).
set_kits_root() {
  [ "$1" = "$kits_root" ] && return 0
  for _ in 1 2; do
    if [ -n "$1" ]; then
      wine reg add "$kits_key" /v KitsRoot10 /t REG_SZ /d "$1" /reg:32 /f >/dev/null 2>&1 || true
    else
      wine reg delete "$kits_key" /v KitsRoot10 /reg:32 /f >/dev/null 2>&1 || true
    fi
    kits_root_is "$1" && break
  done
  kits_root_is "$1" || fail "wine reg could not set KitsRoot10 to '$1'"
  kits_root="$1"
}

# Whether KitsRoot10 reads back as VALUE (as set, when VALUE is not ASCII:
# reg.exe writes it in the console's code page).
kits_root_is() {
  local got
  got="$(wine reg query "$kits_key" /v KitsRoot10 /reg:32 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *KitsRoot10 *REG_SZ *//p')" || true
  if [ -z "$1" ] || LC_ALL=C grep -q '^[[:print:]]*$' <<<"$1"; then
    [ "$got" = "$1" ]
  else
    [ -n "$got" ]
  fi
}

# A machine with nothing of the above.
reset_machine() {
  rm -rf "$drive_c/Program Files/Microsoft Visual Studio" "$drive_c/Program Files (x86)/Microsoft Visual Studio" \
    "$drive_c/VS  2019 (x86)" "$drive_c/Program Files (x86)/Windows Kits" "$drive_c/Microsoft SDKs" \
    "$drive_c/Kits de développement" "$drive_c/LLVM" "$drive_c/msys64" "$drive_c/tools" "$drive_c/xwin"
  set_kits_root ""
}

# --- Running the build script ------------------------------------------------

# run NAME TARGET [VAR=VALUE...]: runs the build script under wine with only
# what cargo sets for TARGET (its `cfg` values from rustc, the profile's
# settings, the directories) and the variables given. What it prints goes
# to $work/out/NAME/{stdout,stderr}, the stand-ins' logs to .../log, and
# OUT_DIR is .../out unless given. Fails unless the script succeeds, or
# fails when EXPECT_FAILURE is set. The project is the repository unless
# PROJECT (a Unix path) names another place for it.
run() {
  local name="$1" target="$2"
  shift 2
  local dir="$work/out/$name" project="${PROJECT:-$repo}" cfg=() line status
  scenario="$name"
  rm -rf "$dir"
  mkdir -p "$dir/log" "$dir/out"
  while IFS= read -r line; do
    cfg+=("$line")
  done < <(cargo_cfg "$target")
  # The build script always prints its first instructions at once. Wine, now
  # and then, fails to start a program at all (status 1, nothing printed):
  # that gets one more try.
  for _ in 1 2; do
    status=0
    (cd "$project" && env -i HOME="$HOME" USER="${USER:-root}" PATH="/usr/bin:/bin" LC_ALL=C.UTF-8 \
      WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="$WINEDLLOVERRIDES" \
      CARGO='C:\Users\dev\.cargo\bin\cargo.exe' RUSTC='C:\Users\dev\.cargo\bin\rustc.exe' \
      CARGO_MANIFEST_DIR="$(win "$project")" CARGO_PKG_NAME=glossmark \
      OUT_DIR="$(win "$dir/out")" TARGET="$target" HOST="$target" NUM_JOBS=2 OPT_LEVEL=0 DEBUG=true \
      PROFILE=debug GLOSSMARK_STAND_IN_LOG="$(win "$dir/log")" "${cfg[@]}" "$@" \
      wine "$build_script" >"$dir/stdout" 2>"$dir/stderr") || status=$?
    [ "$status" = 0 ] || [ -s "$dir/stdout" ] || [ -s "$dir/stderr" ] || {
      rm -rf "$dir/log" "$dir/out"
      mkdir -p "$dir/log" "$dir/out"
      continue
    }
    break
  done
  if [ "$status" != 0 ] && [ -z "${EXPECT_FAILURE:-}" ]; then
    problem "the build script failed:"$'\n'"$(sed 's/^/    /' "$dir/stderr")"
    return 1
  fi
  if [ "$status" = 0 ] && [ -n "${EXPECT_FAILURE:-}" ]; then
    problem "the build script succeeded where it must fail"
    return 1
  fi
  return 0
}

problems=()
scenario=""
problem() {
  problems+=("$scenario: $*")
  echo "windows-build-script: $scenario: MISMATCH: $*"
}

# The logs of TOOL's runs in the current scenario, one file a line.
logs_of() {
  grep -l -x "tool $1" "$work/out/$scenario/log"/*.log 2>/dev/null || true
}

# The first compile's log of TOOL: one with an object to write, not the
# C++17 probe.
compile_log() {
  local log
  for log in $(logs_of "$1"); do
    grep -q -e '^arg /Fo' -e '^arg -o$' "$log" && { echo "$log"; return 0; }
  done
  return 0
}

# A field of a log: `exe`, `env INCLUDE`, `env PATH`.
field() {
  sed -n "s/^$2 //p" "$1" | head -n 1 | tr -d '\r'
}

# expect_ran TOOL EXE: TOOL ran, each time as the Windows path EXE.
expect_ran() {
  local logs log exe
  logs="$(logs_of "$1")"
  [ -n "$logs" ] || {
    problem "$1 did not run"
    return 0
  }
  for log in $logs; do
    exe="$(field "$log" exe)"
    [ "$(norm "$exe")" = "$(norm "$2")" ] || {
      problem "$1 ran as $exe, not $2"
      return 0
    }
  done
}

expect_not_run() {
  [ -z "$(logs_of "$1")" ] || problem "$1 ran, and must not have: $(args_of "$(logs_of "$1" | head -n 1)" | tr '\n' ' ')"
}

# expect_env TOOL VAR VALUE: every run of TOOL had VAR begin with the
# entries of VALUE (`;`-separated Windows paths, compared in one spelling).
expect_env() {
  local log got want
  want="$(norm "$3")"
  for log in $(logs_of "$1"); do
    got="$(norm "$(field "$log" "env $2")")"
    [ "$got" = "$want" ] || [[ "$got" == "$want;"* ]] || {
      problem "$1 ran with $2=$got, not starting with $want"
      return 0
    }
  done
}

# expect_env_exactly TOOL VAR VALUE: as expect_env, all of it.
expect_env_exactly() {
  local log got want
  want="$(norm "$3")"
  for log in $(logs_of "$1"); do
    got="$(norm "$(field "$log" "env $2")")"
    [ "$got" = "$want" ] || {
      problem "$1 ran with $2=$got, not $want"
      return 0
    }
  done
}

# The arguments of a log, one a line.
args_of() {
  sed -n 's/^arg //p' "$1" | tr -d '\r'
}

# Whether an argument matches a glob pattern, `\` and `/` alike (in a glob,
# `\` would escape the character after it).
matches() {
  local arg="${1//\\//}" pattern="${2//\\//}"
  # shellcheck disable=SC2053
  [[ "$arg" == $pattern ]]
}

# expect_args TOOL PATTERN...: the first compile by TOOL has arguments that
# match each glob PATTERN, in this order.
expect_args() {
  local tool="$1" log pattern at=0 found
  shift
  log="$(compile_log "$tool")"
  [ -n "$log" ] || {
    problem "no compile by $tool"
    return 0
  }
  local args=()
  mapfile -t args < <(args_of "$log")
  for pattern in "$@"; do
    found=""
    while [ "$at" -lt "${#args[@]}" ]; do
      matches "${args[$at]}" "$pattern" && found=1
      at=$((at + 1))
      [ -n "$found" ] && break
    done
    [ -n "$found" ] || {
      problem "$tool's arguments hold no '$pattern' in order: ${args[*]}"
      return 0
    }
  done
}

# expect_no_args TOOL PATTERN...: no argument of TOOL's first compile
# matches any glob PATTERN.
expect_no_args() {
  local tool="$1" log arg pattern
  shift
  log="$(compile_log "$tool")"
  [ -n "$log" ] || return 0
  while IFS= read -r arg; do
    for pattern in "$@"; do
      matches "$arg" "$pattern" && problem "$tool got the argument '$arg'"
    done
  done < <(args_of "$log")
  return 0
}

expect_vswhere_asked() {
  local log
  log="$(logs_of vswhere | head -n 1)"
  [ -n "$log" ] || {
    problem "vswhere.exe did not run"
    return 0
  }
  expect_ran vswhere "$(win "$drive_c/$installer/vswhere.exe")"
  local got
  got="$(args_of "$log" | tr '\n' ' ')"
  [ "$got" = "-products * -prerelease -requires Microsoft.VisualStudio.Component.$1 -format text -utf8 -nologo " ] ||
    problem "vswhere.exe was asked: $got"
}

# expect_said TEXT...: stderr holds each TEXT; expect_not_said: none.
expect_said() {
  local text
  for text in "$@"; do
    grep -qF -- "$text" "$work/out/$scenario/stderr" ||
      problem "the message does not say '$text':"$'\n'"$(sed 's/^/    /' "$work/out/$scenario/stderr")"
  done
}
expect_not_said() {
  local text
  for text in "$@"; do
    ! grep -qF -- "$text" "$work/out/$scenario/stderr" || problem "the message says '$text'"
  done
}

# The INCLUDE that a toolset and an SDK give, as Windows paths.
include_of() {
  local tools sdk
  tools="$(win "$drive_c/$1/VC/Tools/MSVC/$2")"
  sdk="$(win "$drive_c/$3")\\Include\\$sdk_version"
  printf '%s' "$tools\\include;$sdk\\ucrt;$sdk\\um;$sdk\\shared"
}
bin_of() {
  win "$drive_c/$1/VC/Tools/MSVC/$2/bin/$3"
}

# --- Replaying the logged commands on Linux ----------------------------------

# A logged argument with its Windows paths made Unix ones.
unix_arg() {
  case "$1" in
    /Fo*) printf '/Fo%s' "$(unix "${1#/Fo}")" ;;
    /OUT:*) printf '/OUT:%s' "$(unix "${1#/OUT:}")" ;;
    [A-Za-z]:[\\/]*) unix "$1" ;;
    *) printf '%s' "$1" ;;
  esac
}

# replay LOG PROGRAM [ARG...]: runs PROGRAM with ARGs and then the logged
# arguments, the paths made Unix ones, from a wrapper's log without the
# wrapper's own first argument (the compiler it runs).
replay() {
  local log="$1" program="$2" arg args=() words=()
  shift 2
  mapfile -t words < <(args_of "$log")
  case "$(field "$log" tool)" in
    sccache | ccache) words=("${words[@]:1}") ;;
  esac
  for arg in "${words[@]}"; do
    args+=("$(unix_arg "$arg")")
  done
  # cl.exe knows no `--`, but clang-cl, given a Unix path such as /work/...,
  # takes it for an option unless the options end before it.
  if [ -n "${END_OPTIONS:-}" ] && [ "${#args[@]}" -gt 0 ] && ! printf '%s\n' "${args[@]}" | grep -qx -- --; then
    args=("${args[@]:0:${#args[@]}-1}" -- "${args[-1]}")
  fi
  logged "$work/out/$scenario/replay.log" "$program" "$@" "${args[@]}"
}

# replay_msvc TARGET CRT OTHER MACHINE: the scenario's cl commands with
# clang-cl for TARGET, then its lib command with llvm-lib; each object of
# the archive asks for the C runtime CRT and not OTHER, and is for MACHINE.
replay_msvc() {
  local target="$1" crt="$2" other="$3" machine="$4" tool log compiles=0
  for tool in cl clang-cl sccache ccache; do
    for log in $(logs_of "$tool"); do
      grep -q '^arg /Fo' "$log" || continue
      END_OPTIONS=1 replay "$log" "$clang_cl" --target="$target" "${replay_cl_flags[@]}" || {
        problem "clang-cl could not compile what $tool was given"
        return 0
      }
      compiles=$((compiles + 1))
    done
  done
  log="$(logs_of lib | head -n 1)"
  [ -n "$log" ] || log="$(logs_of llvm-lib | head -n 1)"
  [ -n "$log" ] || {
    problem "no archive was made"
    return 0
  }
  replay "$log" llvm-lib || {
    problem "llvm-lib could not make the archive from what the archiver was given"
    return 0
  }
  local out lib directives members asking machines
  out="$(sed -n 's/^arg \/OUT://p' "$log" | tr -d '\r')"
  lib="$(unix "$out")"
  [[ "$out" == *glossmark_engine.lib ]] || problem "the archive is $out, not glossmark_engine.lib"
  directives="$(llvm-readobj --coff-directives "$lib")"
  members="$(grep -c '^File: ' <<<"$directives" || true)"
  asking="$(grep -ci "/DEFAULTLIB:$crt\b" <<<"$directives" || true)"
  machines="$(llvm-readobj --file-headers "$lib" | grep -c "Machine: IMAGE_FILE_MACHINE_$machine " || true)"
  [ "$members" -ge 2 ] && [ "$members" = "$compiles" ] ||
    problem "glossmark_engine.lib holds $members objects, from $compiles compiles"
  [ "$asking" = "$members" ] || problem "$asking of $members objects ask for $crt"
  ! grep -qi "/DEFAULTLIB:$other\b" <<<"$directives" || problem "an object asks for $other"
  [ "$machines" = "$members" ] || problem "$machines of $members objects are for $machine"
  grep -qx "cargo:rustc-link-lib=static=glossmark_engine" "$work/out/$scenario/stdout" ||
    problem "no link line for glossmark_engine"
  ! grep -q '^cargo:rustc-link-lib=.*c++\|stdc++' "$work/out/$scenario/stdout" || problem "a C++ runtime is linked"
  echo "windows-build-script: $scenario: replayed: $members $machine objects asking for $crt"
}

# replay_clang_msvc: the scenario's clang++ commands (LLVM's GNU-style
# driver for an MSVC target) with Linux's clang++ against Wine's headers,
# then its lib command with llvm-lib: the archive holds an AMD64 object of
# each compile.
replay_clang_msvc() {
  local log compiles=0
  for log in $(logs_of clang++); do
    grep -q '^arg -o$' "$log" || continue
    replay "$log" clang++ -isystem "$repo/scripts/msvc-headers" -isystem "$wine_include/msvcrt" \
      -isystem "$wine_include/windows" || {
      problem "clang++ could not compile what clang++ was given"
      return 0
    }
    compiles=$((compiles + 1))
  done
  log="$(logs_of lib | head -n 1)"
  if [ -z "$log" ] || ! replay "$log" llvm-lib; then
    problem "llvm-lib could not make the archive from what lib.exe was given"
    return 0
  fi
  local lib machines
  lib="$(unix "$(sed -n 's/^arg \/OUT://p' "$log" | tr -d '\r')")"
  machines="$(llvm-readobj --file-headers "$lib" | grep -c "Machine: IMAGE_FILE_MACHINE_AMD64 " || true)"
  [ "$compiles" -ge 2 ] && [ "$machines" = "$compiles" ] || problem "$machines AMD64 objects in the archive, from $compiles compiles"
  echo "windows-build-script: $scenario: replayed: $machines AMD64 objects from clang++"
}

# replay_gnu: the scenario's g++ (or c++) commands with MinGW-w64's g++,
# then its ar command with MinGW's ar.
replay_gnu() {
  local tool log compiles=0
  for tool in c++ g++; do
    for log in $(logs_of "$tool"); do
      grep -q '^arg -o$' "$log" || continue
      replay "$log" "$mingw-g++-posix" || {
        problem "MinGW-w64's g++ could not compile what $tool was given"
        return 0
      }
      compiles=$((compiles + 1))
    done
  done
  log="$(logs_of ar | head -n 1)"
  [ -n "$log" ] || {
    problem "no archive was made"
    return 0
  }
  rm -f "$work/out/$scenario/out/libglossmark_engine.a"
  replay "$log" "$mingw-ar" || {
    problem "ar could not make the archive from what the archiver was given"
    return 0
  }
  local pe
  pe="$("$mingw-objdump" -f "$work/out/$scenario/out/libglossmark_engine.a" | grep -c 'file format pe-x86-64' || true)"
  [ "$pe" -ge 2 ] && [ "$pe" = "$compiles" ] || problem "libglossmark_engine.a holds $pe PE objects, from $compiles compiles"
}

# build_dll NAME: the proc-macro DLL for windows-gnu, linked as cargo would
# link it from the lines that scenario NAME's build script printed.
build_dll() {
  local name="$1" args=() line
  while IFS= read -r line; do
    line="${line%$'\r'}"
    case "$line" in
      cargo:rustc-link-search=native=*) args+=(-L "native=$(unix "${line#cargo:rustc-link-search=native=}")") ;;
      cargo:rustc-link-search=*) args+=(-L "$(unix "${line#cargo:rustc-link-search=}")") ;;
      cargo:rustc-link-lib=*) args+=(-l "${line#cargo:rustc-link-lib=}") ;;
    esac
  done <"$work/out/$name/stdout"
  mkdir -p "$work/dll/$name"
  # The token bridge, the proc-macro's one dependency, as cargo builds it.
  "$old_rustc" --edition=2021 --crate-name glossmark_bridge --crate-type rlib --target x86_64-pc-windows-gnu \
    --out-dir "$work/dll/$name" "$repo/bridge/src/lib.rs" ||
    fail "$name: rustc could not build the bridge"
  # The crate's documentation reads its version, which cargo sets.
  CARGO_PKG_VERSION="$(sed -n 's/^version = "\(.*\)"$/\1/p' "$repo/Cargo.toml" | head -n 1)" \
    "$old_rustc" --edition=2021 --crate-name glossmark --crate-type proc-macro --target x86_64-pc-windows-gnu \
    -C linker="$mingw-gcc-posix" "${args[@]}" --extern glossmark_bridge="$work/dll/$name/libglossmark_bridge.rlib" \
    --out-dir "$work/dll/$name" "$repo/src/lib.rs" ||
    fail "$name: rustc could not build the proc-macro DLL"
  [ -f "$work/dll/$name/glossmark.dll" ] || fail "$name: no glossmark.dll"
}

# Prints what the loader says about the DLL of scenario $1, and fails as it
# does; the loader always says something, so silence gets one more try.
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

# --- Machines ----------------------------------------------------------------
# Each is laid out on an empty prefix (reset_machine) when a scenario names
# it after another one.

sdk_include() { include_of "$1" "$2" "$sdk_elsewhere"; }

home="$drive_c/users/John Smith"
vs_professional="Program Files/Microsoft Visual Studio/2022/Professional"
vs_accented="Programmes/Visual Studio é/2022"
vs_preview="Program Files/Microsoft Visual Studio/2022/Preview"
vs_insiders="Program Files/Microsoft Visual Studio/18/Insiders"
# shellcheck disable=SC2034 # used in the scenarios' rows
xwin_include='C:\xwin\crt\include;C:\xwin\sdk\include\ucrt'

# Visual Studio 2022, the SDK at a place that only the registry knows,
# LLVM and compiler wrappers, and a project under a user folder with a
# space.
machine_vs2022() {
  install_vs2022
  install_sdk "$sdk_elsewhere"
  set_kits_root "$(win "$drive_c/$sdk_elsewhere")\\"
  install_llvm_and_wrappers
  mkdir -p "$home/source/my project/target/debug/build/glossmark-0f3a/out"
  ln -sfn "$repo" "$home/source/my project/glossmark"
}
machine_vs2022_no_default_txt() {
  machine_vs2022
  rm "$drive_c/$vs2022/VC/Auxiliary/Build/Microsoft.VCToolsVersion.default.txt"
}
# Visual Studio 2022 and the SDK at its default place, with no registry
# value, LLVM and wrappers.
machine_vs2022_sdk_default() {
  install_vs2022
  install_sdk "$sdk_default"
  install_llvm_and_wrappers
}
# The only SDK under a folder whose name is not ASCII, which KitsRoot10
# names.
machine_sdk_not_ascii() {
  install_vs2022
  install_sdk "Kits de développement/10"
  set_kits_root "$(win "$drive_c/Kits de développement/10")\\"
}
machine_build_tools() {
  install_build_tools
  install_sdk "$sdk_elsewhere"
  set_kits_root "$(win "$drive_c/$sdk_elsewhere")\\"
}
machine_build_tools_no_arm64() {
  machine_build_tools
  rm "$drive_c/$installer/Microsoft.VisualStudio.Component.VC.Tools.ARM64.txt"
}
# A Visual Studio without the C++ workload, with Build Tools beside it.
machine_vs_without_cpp() {
  install_build_tools
  install_sdk "$sdk_default"
  mkdir -p "$drive_c/$vs_professional/Common7/IDE"
}
# Visual Studio under a folder whose name is not ASCII.
machine_vs_not_ascii() {
  install_sdk "$sdk_default"
  lay_out_toolset "$vs_accented" 14.38.33130 Hostx64/x64
  default_toolset "$vs_accented" 14.38.33130
  vswhere_finds "$vs_accented" VC.Tools.x86.x64
}
# Only prereleases: a Preview with a toolset, and a newer Insiders whose
# toolset is not there.
machine_prereleases() {
  install_sdk "$sdk_default"
  lay_out_toolset "$vs_preview" 14.40.33807 Hostx64/x64
  default_toolset "$vs_preview" 14.40.33807
  mkdir -p "$drive_c/$vs_insiders/Common7/IDE"
  VSWHERE_PRERELEASE=1 VSWHERE_VERSION=17.10.34707.52 vswhere_finds "$vs_preview" VC.Tools.x86.x64
  VSWHERE_PRERELEASE=1 VSWHERE_VERSION=18.0.11012.119 vswhere_finds "$vs_insiders" VC.Tools.x86.x64
}
# A Windows 8.1 SDK with the Universal CRT (its headers under Windows Kits
# 10), and no SDK 10.
machine_sdk81_with_ucrt() {
  install_vs2022
  mkdir -p "$drive_c/$sdk_default/Include/10.0.10240.0/ucrt" "$drive_c/Program Files (x86)/Windows Kits/8.1/Include/um"
  echo '// the C runtime header that cl.exe needs' >"$drive_c/$sdk_default/Include/10.0.10240.0/ucrt/corecrt.h"
}
machine_vs2022_no_sdk() { install_vs2022; }
# vswhere finds no instance with the C++ tools.
machine_no_cpp_tools() {
  install_vs2022
  rm -rf "$drive_c/$installer"/*.txt
}
machine_sdk_only() { install_sdk "$sdk_default"; }
# No Visual Studio; clang-cl, llvm-lib and the C runtime's headers
# elsewhere.
machine_xwin() {
  install_sdk "$sdk_default"
  install_llvm_and_wrappers
  mkdir -p "$drive_c/xwin/crt/include" "$drive_c/xwin/sdk/include/ucrt"
  echo '// vcruntime' >"$drive_c/xwin/crt/include/vcruntime.h"
  echo '// corecrt' >"$drive_c/xwin/sdk/include/ucrt/corecrt.h"
}
machine_mingw() { install_mingw; }
machine_nothing() { :; }

# A Developer prompt: its own cl.exe and INCLUDE (the older toolset and an
# extra folder), its PATH through WINEPATH; an x86 prompt (its x86-hosted
# compiler on PATH).
prompt_bin="$(bin_of "$vs2022" 14.29.30133 Hostx64/x64)"
prompt_include="$(sdk_include "$vs2022" 14.29.30133);C:\\extra\\include"
developer_prompt="VCINSTALLDIR='$(win "$drive_c/$vs2022/VC")\\' VSINSTALLDIR='$(win "$drive_c/$vs2022")\\'
  VSCMD_ARG_TGT_ARCH=x64 VCToolsVersion=14.29.30133 WindowsSdkDir='$(win "$drive_c/$sdk_elsewhere")\\'
  WindowsSDKVersion='$sdk_version\\' INCLUDE='$prompt_include' WINEPATH='$prompt_bin;$(win "$drive_c/$tools")'"
x86_prompt="VCINSTALLDIR='$(win "$drive_c/$vs2022/VC")\\' VSINSTALLDIR='$(win "$drive_c/$vs2022")\\'
  VSCMD_ARG_TGT_ARCH=x86 VCToolsVersion=14.38.33130 WindowsSdkDir='$(win "$drive_c/$sdk_elsewhere")\\'
  WindowsSDKVersion='$sdk_version\\' INCLUDE='$(sdk_include "$vs2022" 14.38.33130)'
  WINEPATH='$(bin_of "$vs2022" 14.38.33130 Hostx86/x86)'"
# The first unit of the two-unit set, from the list the build script reads.
read -r first_unit _ <"$repo/engine/src/units.txt" || true
first_unit="${first_unit#engine/src/}"
[ -n "$first_unit" ] || fail "no units in engine/src/units.txt"

# --- Scenarios ---------------------------------------------------------------
# row NAME MACHINE TARGET VARIABLES CHECKS: one scenario. The build script
# runs for TARGET on MACHINE with VARIABLES (shell words, expanded when it
# runs; EXPECT_FAILURE=1 means that it must fail, RUSTFLAGS_FOR_CFG flags
# the target's cfg, PROJECT another place for the project), and CHECKS
# (shell commands) must hold after it.

rows_name=() rows_machine=() rows_target=() rows_vars=() rows_checks=()
row() {
  rows_name+=("$1") rows_machine+=("$2") rows_target+=("$3") rows_vars+=("$4") rows_checks+=("$5")
}

# A plain prompt (no Developer prompt's variables) with Visual Studio 2022.
row plain-vs2022 vs2022 x86_64-pc-windows-msvc '' '
  expect_vswhere_asked VC.Tools.x86.x64
  expect_ran cl "$(bin_of "$vs2022" 14.38.33130 Hostx64/x64)\\cl.exe"
  expect_ran lib "$(bin_of "$vs2022" 14.38.33130 Hostx64/x64)\\lib.exe"
  for tool in cl lib; do
    expect_env "$tool" INCLUDE "$(sdk_include "$vs2022" 14.38.33130)"
    expect_env "$tool" PATH "$(bin_of "$vs2022" 14.38.33130 Hostx64/x64)"
  done
  expect_args cl /nologo /std:c++17 /EHsc /utf-8 /MD /Od /Z7 /I "*engine?include" /I "*engine?src" /c "/Fo*" "*.cpp"
  expect_no_args cl -std=c++17 -fPIC -c -o -- -m64 -m32 "--target=*"
  for variable in VCINSTALLDIR VSINSTALLDIR VSCMD_ARG_TGT_ARCH VCToolsVersion WindowsSdkDir WindowsSDKVersion INCLUDE; do
    grep -qx "cargo:rerun-if-env-changed=$variable" "$work/out/$scenario/stdout" ||
      problem "no rerun-if-env-changed for $variable"
  done
  replay_msvc x86_64-pc-windows-msvc msvcrt libcmt AMD64'
row crt-static vs2022 x86_64-pc-windows-msvc 'RUSTFLAGS_FOR_CFG="-C target-feature=+crt-static"' '
  expect_args cl /MT
  replay_msvc x86_64-pc-windows-msvc libcmt msvcrt AMD64'
# i686: the x86 compiler that runs on 64-bit Windows, with the x64 folder
# on PATH after it for the host's DLLs.
row i686 vs2022 i686-pc-windows-msvc '' '
  expect_vswhere_asked VC.Tools.x86.x64
  expect_ran cl "$(bin_of "$vs2022" 14.38.33130 Hostx64/x86)\\cl.exe"
  expect_env cl PATH "$(bin_of "$vs2022" 14.38.33130 Hostx64/x86);$(bin_of "$vs2022" 14.38.33130 Hostx64/x64)"
  expect_env cl INCLUDE "$(sdk_include "$vs2022" 14.38.33130)"
  replay_msvc i686-pc-windows-msvc msvcrt libcmt I386'
# aarch64: the ARM64 component, and the compiler that runs on ARM64.
row aarch64 vs2022 aarch64-pc-windows-msvc '' '
  expect_vswhere_asked VC.Tools.ARM64
  expect_ran cl "$(bin_of "$vs2022" 14.38.33130 HostARM64/arm64)\\cl.exe"
  expect_env cl INCLUDE "$(sdk_include "$vs2022" 14.38.33130)"
  replay_msvc aarch64-pc-windows-msvc msvcrt libcmt ARM64'
# VCToolsVersion names the toolset.
row vctoolsversion vs2022 x86_64-pc-windows-msvc 'VCToolsVersion=14.29.30133' '
  expect_ran cl "$(bin_of "$vs2022" 14.29.30133 Hostx64/x64)\\cl.exe"
  expect_env cl INCLUDE "$(sdk_include "$vs2022" 14.29.30133)"'
# clang-cl named in CXX wins, and gets Visual Studio's environment.
row clang-cl-cxx vs2022 x86_64-pc-windows-msvc 'CXX="$(win "$drive_c/$llvm/clang-cl.exe")"' '
  expect_ran clang-cl "$(win "$drive_c/$llvm/clang-cl.exe")"
  expect_env clang-cl INCLUDE "$(sdk_include "$vs2022" 14.38.33130)"
  expect_args clang-cl /std:c++17 /MD "--target=x86_64-pc-windows-msvc" /c "/Fo*" -- "*.cpp"
  replay_msvc x86_64-pc-windows-msvc msvcrt libcmt AMD64'
# LLVM's GNU-style driver for an MSVC target: told the target, and not
# given -fPIC, which Clang refuses for it; Visual Studio's lib.exe and
# headers.
row clang++-msvc vs2022 x86_64-pc-windows-msvc 'CXX="$(win "$drive_c/$llvm/clang++.exe")"' '
  expect_ran clang++ "$(win "$drive_c/$llvm/clang++.exe")"
  expect_args clang++ -std=c++17 "--target=x86_64-pc-windows-msvc" -c "*.cpp" -o
  expect_no_args clang++ -fPIC /std:c++17 -m64
  expect_env clang++ INCLUDE "$(sdk_include "$vs2022" 14.38.33130)"
  replay_clang_msvc'
# A compiler cache as RUSTC_WRAPPER, from a plain prompt: it runs the
# cl.exe that discovery found, with that cl.exe's environment.
row plain-rustc-wrapper vs2022 x86_64-pc-windows-msvc 'RUSTC_WRAPPER="$(win "$drive_c/$tools/sccache.exe")"' '
  expect_ran sccache "$(win "$drive_c/$tools/sccache.exe")"
  expect_not_run cl
  expect_args sccache "$(bin_of "$vs2022" 14.38.33130 Hostx64/x64)\\cl.exe" /std:c++17 /MD /c "/Fo*" "*.cpp"
  expect_env sccache INCLUDE "$(sdk_include "$vs2022" 14.38.33130)"
  replay_msvc x86_64-pc-windows-msvc msvcrt libcmt AMD64'
# `CXX=cl` from a plain prompt: Visual Studio's cl.exe, found on the PATH
# that the discovery gives it, with its INCLUDE.
row cxx-cl-plain vs2022 x86_64-pc-windows-msvc 'CXX=cl' '
  expect_ran cl "$(bin_of "$vs2022" 14.38.33130 Hostx64/x64)\\cl.exe"
  expect_env cl INCLUDE "$(sdk_include "$vs2022" 14.38.33130)"'
# A project and its OUT_DIR under a user folder with a space.
row user-folder vs2022 x86_64-pc-windows-msvc 'PROJECT="$home/source/my project/glossmark"
  OUT_DIR="C:\\Users\\John Smith\\source\\my project\\target\\debug\\build\\glossmark-0f3a\\out"' '
  expect_args cl /I "C:\\Users\\John Smith\\source\\my project\\glossmark?engine?include" /c \
    "/FoC:\\Users\\John Smith\\source\\my project\\target\\debug\\build\\glossmark-0f3a\\out?unit0.o" \
    "C:\\Users\\John Smith\\source\\my project\\glossmark?engine?src?$first_unit"
  grep -qix "cargo:rustc-link-search=native=C:\\\\Users\\\\John Smith\\\\source\\\\my project\\\\target\\\\debug\\\\build\\\\glossmark-0f3a\\\\out" \
    <(tr -d "\r" <"$work/out/$scenario/stdout") || problem "the link search line is not OUT_DIR: $(grep link-search "$work/out/$scenario/stdout")"
  replay_msvc x86_64-pc-windows-msvc msvcrt libcmt AMD64'
# No default.txt: the newest toolset that has a bin folder.
row no-default-txt vs2022_no_default_txt x86_64-pc-windows-msvc '' '
  expect_ran cl "$(bin_of "$vs2022" 14.38.33130 Hostx64/x64)\\cl.exe"'
# The SDK at its default place, with no registry value.
row sdk-default-place vs2022_sdk_default x86_64-pc-windows-msvc '' '
  expect_ran cl "$(bin_of "$vs2022" 14.38.33130 Hostx64/x64)\\cl.exe"
  expect_env cl INCLUDE "$(include_of "$vs2022" 14.38.33130 "$sdk_default")"'
# The only SDK under a folder whose name is not ASCII: read as the
# registry holds it, and taken.
row kits-root-not-ascii sdk_not_ascii x86_64-pc-windows-msvc '' '
  expect_ran cl "$(bin_of "$vs2022" 14.38.33130 Hostx64/x64)\\cl.exe"
  LC_ALL=C grep -qai "Kits de d.*veloppement" <(field "$(compile_log cl)" "env INCLUDE") ||
    problem "cl'"'"'s INCLUDE does not lead to the SDK under Kits de développement"'
# Build Tools under a path with spaces, parentheses and `&`, with the
# `HostX64` spelling; on aarch64, its x64-hosted ARM64 compiler.
row build-tools build_tools x86_64-pc-windows-msvc '' '
  expect_ran cl "$(bin_of "$build_tools" 14.29.30133 HostX64/x64)\\cl.exe"
  expect_env cl INCLUDE "$(sdk_include "$build_tools" 14.29.30133)"
  expect_env cl PATH "$(bin_of "$build_tools" 14.29.30133 HostX64/x64)"
  replay_msvc x86_64-pc-windows-msvc msvcrt libcmt AMD64'
row build-tools-aarch64 build_tools aarch64-pc-windows-msvc '' '
  expect_ran cl "$(bin_of "$build_tools" 14.29.30133 HostX64/arm64)\\cl.exe"'
# Without the ARM64 component, aarch64 is refused and the component named.
row no-arm64-tools build_tools_no_arm64 aarch64-pc-windows-msvc 'EXPECT_FAILURE=1' '
  expect_vswhere_asked VC.Tools.ARM64
  expect_said "Microsoft.VisualStudio.Component.VC.Tools.ARM64"'
# A Developer prompt: its own cl.exe and INCLUDE, used as they are, with
# no vswhere.
row developer-prompt vs2022 x86_64-pc-windows-msvc "$developer_prompt" '
  expect_not_run vswhere
  expect_ran cl "$prompt_bin\\cl.exe"
  expect_ran lib "$prompt_bin\\lib.exe"
  expect_env_exactly cl INCLUDE "$prompt_include"
  expect_env cl PATH "$prompt_bin;$(win "$drive_c/$tools");C:\\windows\\system32"
  replay_msvc x86_64-pc-windows-msvc msvcrt libcmt AMD64'
# The cl family's commands, in a Developer prompt: the compiler by any
# name and case, behind a wrapper, and the optimisation levels.
row cl-by-name vs2022 x86_64-pc-windows-msvc "$developer_prompt CXX=cl" '
  expect_ran cl "$prompt_bin\\cl.exe"
  expect_args cl /nologo /std:c++17 /EHsc /utf-8 /MD /Od /Z7 /I /c "/Fo*" "*.cpp"
  expect_no_args cl -std=c++17 -fPIC -c -o -- -m64 -m32 "--target=*"'
row upper-case vs2022 x86_64-pc-windows-msvc "$developer_prompt CXX='SCCACHE.EXE CL.EXE'" '
  expect_ran sccache "$(win "$drive_c/$tools/sccache.exe")"
  expect_args sccache CL.EXE /std:c++17 /MD /c "/Fo*" "*.cpp"
  expect_no_args sccache -std=c++17 -fPIC -o --
  replay_msvc x86_64-pc-windows-msvc msvcrt libcmt AMD64'
row clang-cl-by-name vs2022 x86_64-pc-windows-msvc "$developer_prompt CXX=clang-cl CXXFLAGS=/W4" '
  expect_ran clang-cl "$(win "$drive_c/$tools/clang-cl.exe")"
  expect_env_exactly clang-cl INCLUDE "$prompt_include"
  expect_args clang-cl /std:c++17 /MD "--target=x86_64-pc-windows-msvc" /I /W4 /c "/Fo*" -- "*.cpp"
  expect_no_args clang-cl -std=c++17 -fPIC -o'
row wrapper-in-cxx vs2022 x86_64-pc-windows-msvc "$developer_prompt CXX='ccache clang-cl' RUSTC_WRAPPER=sccache" '
  expect_not_run sccache
  expect_args ccache clang-cl /std:c++17 /c --
  expect_no_args ccache sccache -std=c++17'
# A compiler cache as RUSTC_WRAPPER runs the compiler too; ccache, which
# does not cache rustc, is no RUSTC_WRAPPER of rustc and is not used.
row rustc-wrapper-sccache vs2022 x86_64-pc-windows-msvc "$developer_prompt RUSTC_WRAPPER=sccache" '
  expect_args sccache cl.exe /std:c++17 /c'
row rustc-wrapper-ccache vs2022 x86_64-pc-windows-msvc "$developer_prompt RUSTC_WRAPPER=ccache" '
  expect_not_run ccache
  expect_ran cl "$prompt_bin\\cl.exe"'
for level in 0:/Od 1:/O1 2:/O2 3:/O2 s:/O1 z:/O1; do
  row "opt-level-${level%%:*}" vs2022 x86_64-pc-windows-msvc "$developer_prompt OPT_LEVEL=${level%%:*}" "
  expect_args cl ${level#*:}
  expect_no_args cl $(printf '%s ' /Od /O1 /O2 | sed "s|${level#*:} ||")"
done
row no-debug-info vs2022 x86_64-pc-windows-msvc "$developer_prompt DEBUG=false" '
  expect_no_args cl /Z7 /Zi'
# An x86 Developer prompt building for x64: the prompt's instance, with
# its x64 compiler.
row x86-prompt-for-x64 vs2022 x86_64-pc-windows-msvc "$x86_prompt" '
  expect_not_run vswhere
  expect_ran cl "$(bin_of "$vs2022" 14.38.33130 Hostx64/x64)\\cl.exe"
  expect_env cl PATH "$(bin_of "$vs2022" 14.38.33130 Hostx64/x64)"
  expect_env cl INCLUDE "$(sdk_include "$vs2022" 14.38.33130)"'
# A compiler named in CXX that is not there: said so, in Windows' terms.
row missing-cxx vs2022 x86_64-pc-windows-msvc 'EXPECT_FAILURE=1 CXX="C:\\nowhere\\cl.exe"' '
  expect_said "could not run the C++ compiler" "nowhere" "from CXX"
  expect_not_said apt-get'
# A Developer PowerShell of a Visual Studio without the C++ workload
# (VSINSTALLDIR, no VCINSTALLDIR), with Build Tools beside it: vswhere
# finds the Build Tools.
row vs-without-cpp vs_without_cpp x86_64-pc-windows-msvc 'VSINSTALLDIR="$(win "$drive_c/$vs_professional")\\"' '
  expect_vswhere_asked VC.Tools.x86.x64
  expect_ran cl "$(bin_of "$build_tools" 14.29.30133 HostX64/x64)\\cl.exe"'
# VCINSTALLDIR set with no cl.exe on PATH: the prompt's instance and
# toolset; a VS 2015-style prompt (no VSCMD_ARG_TGT_ARCH, no VSINSTALLDIR)
# without cl.exe on PATH: vswhere's.
row prompt-without-cl vs2022_sdk_default x86_64-pc-windows-msvc 'VCINSTALLDIR="$(win "$drive_c/$vs2022/VC")\\"
  VSINSTALLDIR="$(win "$drive_c/$vs2022")\\" VSCMD_ARG_TGT_ARCH=x64 VCToolsVersion=14.29.30133' '
  expect_not_run vswhere
  expect_ran cl "$(bin_of "$vs2022" 14.29.30133 Hostx64/x64)\\cl.exe"
  expect_env cl INCLUDE "$(include_of "$vs2022" 14.29.30133 "$sdk_default")"'
row vs2015-style-prompt vs2022_sdk_default x86_64-pc-windows-msvc \
  'VCINSTALLDIR="C:\\Program Files (x86)\\Microsoft Visual Studio 14.0\\VC\\"' '
  expect_vswhere_asked VC.Tools.x86.x64
  expect_ran cl "$(bin_of "$vs2022" 14.38.33130 Hostx64/x64)\\cl.exe"'
# CXX=clang-cl with an unrelated INCLUDE: Visual Studio's and the SDK's
# folders come first, then that INCLUDE.
row clang-cl-own-include vs2022_sdk_default x86_64-pc-windows-msvc 'CXX="$(win "$drive_c/$llvm/clang-cl.exe")"
  INCLUDE="C:\\other\\include"' '
  expect_env_exactly clang-cl INCLUDE "$(include_of "$vs2022" 14.38.33130 "$sdk_default");C:\\other\\include"'
# Visual Studio under a folder whose name is not ASCII: vswhere is asked
# for UTF-8.
row vs-not-ascii vs_not_ascii x86_64-pc-windows-msvc '' '
  [ -n "$(logs_of cl)" ] || problem "cl did not run"
  LC_ALL=C grep -qai "Programmes.Visual Studio .*2022" <(field "$(compile_log cl)" exe) ||
    problem "cl is not the one under $vs_accented"'
# Only prereleases, the newest without its toolset: the newest that has
# one.
row prerelease-only prereleases x86_64-pc-windows-msvc '' '
  expect_ran cl "$(bin_of "$vs_preview" 14.40.33807 Hostx64/x64)\\cl.exe"'
# A Windows 8.1 SDK with the Universal CRT: the CRT's headers are all that
# the compile needs.
row sdk81-with-ucrt sdk81_with_ucrt x86_64-pc-windows-msvc '' '
  expect_env_exactly cl INCLUDE "$(win "$drive_c/$vs2022/VC/Tools/MSVC/14.38.33130")\\include;$(win "$drive_c/$sdk_default")\\Include\\10.0.10240.0\\ucrt"
  replay_msvc x86_64-pc-windows-msvc msvcrt libcmt AMD64'
# No SDK: an error that says so and what to install.
row no-sdk vs2022_no_sdk x86_64-pc-windows-msvc 'EXPECT_FAILURE=1' '
  expect_said "SDK" "Desktop development with C++"
  expect_not_said apt-get
  expect_not_run cl'
# vswhere finds no instance with the C++ tools: the component is named.
row no-cpp-tools no_cpp_tools x86_64-pc-windows-msvc 'EXPECT_FAILURE=1' '
  expect_said "Microsoft.VisualStudio.Component.VC.Tools.x86.x64" "Desktop development with C++"
  expect_not_said apt-get'
# No Visual Studio at all: the vswhere.exe looked for, and what to install.
row no-vswhere sdk_only x86_64-pc-windows-msvc 'EXPECT_FAILURE=1' '
  expect_said "$(win "$drive_c/$installer/vswhere.exe")" "Desktop development with C++"
  expect_not_said apt-get'
# CXX, AR and INCLUDE set, no Visual Studio: the build does not fail for
# what is not there.
row cxx-ar-include xwin x86_64-pc-windows-msvc 'CXX="$(win "$drive_c/$llvm/clang-cl.exe")"
  AR="$(win "$drive_c/$llvm/llvm-lib.exe")" INCLUDE="$xwin_include"' '
  expect_ran clang-cl "$(win "$drive_c/$llvm/clang-cl.exe")"
  expect_ran llvm-lib "$(win "$drive_c/$llvm/llvm-lib.exe")"
  expect_env_exactly clang-cl INCLUDE "$xwin_include"
  replay_msvc x86_64-pc-windows-msvc msvcrt libcmt AMD64'
# windows-gnu: MinGW-w64's g++ from PATH; without it, MinGW's advice.
row windows-gnu mingw x86_64-pc-windows-gnu 'WINEPATH="$(win "$drive_c/$msys")" NUM_JOBS=4' '
  expect_ran c++ "$(win "$drive_c/$msys/c++.exe")"
  expect_ran ar "$(win "$drive_c/$msys/ar.exe")"
  expect_args c++ -std=c++17 -O0 -m64 -I "*engine?include" -c "*.cpp" -o "*.o"
  grep -qx "cargo:rustc-link-lib=static=stdc++" <(tr -d "\r" <"$work/out/$scenario/stdout") ||
    problem "the C++ runtime is not linked in statically"
  replay_gnu'
row windows-gnu-shared mingw x86_64-pc-windows-gnu 'WINEPATH="$(win "$drive_c/$msys")" CXXSTDLIB=dylib=stdc++' '
  replay_gnu'
row windows-gnu-missing nothing x86_64-pc-windows-gnu 'EXPECT_FAILURE=1' '
  expect_said MSYS2
  expect_not_said apt-get'

# The driver: each row on its machine, laid out anew when it changes.
play() {
  local index=0 machine="" vars=() EXPECT_FAILURE RUSTFLAGS_FOR_CFG PROJECT
  while [ "$index" -lt "${#rows_name[@]}" ]; do
    if [ "${rows_machine[$index]}" != "$machine" ]; then
      machine="${rows_machine[$index]}"
      reset_machine
      "machine_$machine"
    fi
    EXPECT_FAILURE="" RUSTFLAGS_FOR_CFG="" PROJECT=""
    eval "vars=(${rows_vars[$index]})"
    local pass=()
    for var in "${vars[@]}"; do
      case "$var" in
        EXPECT_FAILURE=* | RUSTFLAGS_FOR_CFG=* | PROJECT=*) printf -v "${var%%=*}" '%s' "${var#*=}" ;;
        *) pass+=("$var") ;;
      esac
    done
    if run "${rows_name[$index]}" "${rows_target[$index]}" "${pass[@]}"; then
      eval "${rows_checks[$index]}"
    fi
    index=$((index + 1))
  done
}
play

# The proc-macro DLL, linked from the windows-gnu lines, loads with no
# MinGW folder on wine's path; linked against the shared C++ runtime, it
# must not, or the check shows nothing.
if [ -s "$work/out/windows-gnu/out/libglossmark_engine.a" ] && [ -s "$work/out/windows-gnu-shared/out/libglossmark_engine.a" ]; then
  scenario=windows-gnu
  build_dll windows-gnu
  build_dll windows-gnu-shared
  imports="$("$mingw-objdump" -p "$work/dll/windows-gnu/glossmark.dll" | sed -n 's/^\tDLL Name: //p' | tr '\n' ' ')"
  if grep -qiE 'libstdc\+\+|libgcc|libwinpthread' <<<"$imports"; then
    problem "the proc-macro DLL imports a MinGW runtime DLL: $imports"
  fi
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
  if ! loaded="$(load windows-gnu)"; then
    problem "the proc-macro DLL does not load without MinGW on the path: $loaded (imports: $imports)"
  fi
  # The control fails for the reason it exists: a DLL it depends on is not
  # found (ERROR_MOD_NOT_FOUND).
  if shared="$(load windows-gnu-shared)" || [[ "$shared" != *"error 126"* ]]; then
    problem "the DLL linked against the shared C++ runtime does not fail to load with error 126, so the check shows nothing: $shared"
  fi
  echo "windows-build-script: windows-gnu: $loaded (imports: $imports); with the shared runtime: $shared"
fi

echo "windows-build-script: $(find "$work/out" -mindepth 1 -maxdepth 1 -type d | wc -l) scenarios in $((SECONDS - started))s"
if [ "${#problems[@]}" -gt 0 ]; then
  echo "windows-build-script: FAILED: ${#problems[@]} mismatches:"
  printf '  - %s\n' "${problems[@]//$'\n'/$'\n'    }"
  exit 1
fi
echo "windows-build-script: ok"
