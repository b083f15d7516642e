#!/usr/bin/env bash
# Runs every test: the engine's unit tests (CMake + CTest), then the Rust
# end-to-end and diagnostics tests (cargo).
set -euo pipefail
cd "$(dirname "$0")"
build_dir="${GLOSSMARK_BUILD_DIR:-target/engine}"
jobs="$(nproc 2>/dev/null || echo 2)"

# Every prerequisite is checked before anything is built, so that a fresh
# machine learns in one run all that it lacks and which packages give it.
missing=()
packages=()
lack() {
  missing+=("$1")
  packages+=("$2")
}

# `ctest --test-dir` needs CMake 3.20.
if ! command -v cmake >/dev/null 2>&1; then
  lack "cmake 3.20 or newer" cmake
else
  cmake_version="$(cmake --version | sed -n '1s/^cmake version \([0-9][0-9.]*\).*/\1/p')"
  if ! printf '%s\n' 3.20 "$cmake_version" | sort -V -C; then
    lack "cmake 3.20 or newer (found ${cmake_version:-an unknown version})" cmake
  fi
fi

# CMake takes the compiler from CXX too, or else finds c++.
cxx="${CXX:-c++}"
if ! command -v "$cxx" >/dev/null 2>&1; then
  lack "a C++17 compiler ('$cxx' not found; CXX names another)" g++
# grep reads the whole macro dump: with `grep -q` it would stop at the match,
# and the compiler, still writing, would die of SIGPIPE and fail the pipe.
elif ! "$cxx" -std=c++17 -x c++ -E -dM - </dev/null 2>/dev/null | grep '__cplusplus 201703L' >/dev/null; then
  lack "a C++17 compiler ('$cxx' is too old for C++17; CXX names another)" g++
elif ! echo '#include <gtest/gtest.h>' | "$cxx" -std=c++17 -x c++ -E - >/dev/null 2>&1; then
  lack "GoogleTest (its header gtest/gtest.h is not found by '$cxx')" libgtest-dev
fi

# The identifier tables are checked against Python's unicodedata, which must
# have the tables' Unicode version (Debian 12's Python 3.11 has 14.0).
if ! command -v python3 >/dev/null 2>&1; then
  lack "python3 (its unicodedata checks the identifier tables)" python3
fi

if ! command -v cargo >/dev/null 2>&1; then
  lack "cargo and rustc (Debian's, or the ones rustup installs)" "cargo rustc"
fi

if [ "${#missing[@]}" -gt 0 ]; then
  echo "test.sh: cannot run the tests; missing:" >&2
  printf '  - %s\n' "${missing[@]}" >&2
  echo "On Debian or Ubuntu: apt-get install -y ${packages[*]}" >&2
  exit 1
fi

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$jobs"

# The workspace: the proc-macro crate and its token bridge.
cargo test --workspace
