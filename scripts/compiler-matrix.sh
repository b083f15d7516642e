#!/usr/bin/env bash
# The engine under each Linux compiler the crate is tested with: GCC 11 and
# 12 (Debian's default), clang 14 (Debian's default) and the newest clang
# that Debian packages. For each, CMake builds everything with warnings as
# errors and CTest runs every test, under C++17, in the build type of its
# row (optimised builds are where GCC's flow-based warnings appear); C++20
# and C++23 get one row each. `cargo test` then runs with CXX set to each
# compiler, so that the build script compiles the crate's engine with it. Every tool
# is checked first; a missing one fails the run, saying which package gives
# it: a check that did not run must not pass.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
target_root="${GLOSSMARK_CHECK_TARGET_DIR:-$repo/target/checks}/compiler-matrix"
newest_clang="${GLOSSMARK_NEWEST_CLANG:-clang++-22}"
jobs="$(nproc 2>/dev/null || echo 2)"
check=compiler-matrix
# shellcheck source=scripts/check-helpers.sh
source "$repo/scripts/check-helpers.sh"

# compiler, C++ standard, CMake build type, whether the benchmarks build.
# The benchmarks build once, with the newest clang, whose -Wpedantic warns
# about the most; elsewhere they test nothing that the other rows do not.
rows=(
  "g++-11 17 Release no"
  "g++-12 17 Release no"
  "g++-12 20 Debug no"
  "clang++-14 17 Debug no"
  "$newest_clang 17 Debug yes"
  "$newest_clang 23 Debug no"
)
compilers=(g++-11 g++-12 clang++-14 "$newest_clang")

for cxx in "${compilers[@]}"; do
  case "$cxx" in
    clang++-*) package="clang-${cxx#clang++-}" ;;
    *) package="$cxx" ;;
  esac
  command -v "$cxx" >/dev/null 2>&1 || lack "$cxx" "$package"
done
command -v cmake >/dev/null 2>&1 || lack cmake cmake
command -v cargo >/dev/null 2>&1 || lack "cargo and rustc" "cargo rustc"
command -v readelf >/dev/null 2>&1 || lack readelf binutils
for header in gtest/gtest.h benchmark/benchmark.h; do
  if ! echo "#include <$header>" | c++ -x c++ -E - >/dev/null 2>&1; then
    case "$header" in
      gtest/*) lack "GoogleTest ($header)" libgtest-dev ;;
      *) lack "Google Benchmark ($header)" libbenchmark-dev ;;
    esac
  fi
done
fail_if_missing

# Builds and tests the engine for one row of the table:
#   cmake_row COMPILER STANDARD BUILD_TYPE BENCHMARKS
cmake_row() {
  local cxx="$1" std="$2" build_type="$3" bench="$4"
  local start=$SECONDS
  local dir="$target_root/$cxx-c++$std-$build_type"
  mkdir -p "$dir"
  local benchmark=()
  [ "$bench" = yes ] || benchmark=(-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
  logged "$dir/configure.log" cmake -S "$repo" -B "$dir/engine" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_CXX_STANDARD="$std" -DCMAKE_BUILD_TYPE="$build_type" "${benchmark[@]}" || return 1
  if [ "$bench" = yes ] && ! grep -q '^benchmark_DIR:PATH=/' "$dir/engine/CMakeCache.txt"; then
    echo "compiler-matrix: FAILED: Google Benchmark was not found, so $cxx cannot build the benchmarks (apt-get install libbenchmark-dev)"
    return 1
  fi
  logged "$dir/build.log" cmake --build "$dir/engine" -j "$jobs" || return 1
  logged "$dir/ctest.log" ctest --test-dir "$dir/engine" --output-on-failure --no-tests=error \
    -j "$jobs" || return 1
  echo "compiler-matrix: $cxx, C++$std, $build_type: $(grep 'tests passed' "$dir/ctest.log") ($((SECONDS - start))s)"
}

# Runs the crate's tests with CXX set to one compiler, and checks that the
# engine in the crate came from that compiler and not from another that
# the build script found: each object names its compiler in its .comment section.
cargo_test_with() {
  local cxx="$1"
  local start=$SECONDS
  local dir="$target_root/$cxx-cargo"
  mkdir -p "$dir"
  logged "$dir/cargo-test.log" env CXX="$cxx" cargo test --manifest-path "$repo/Cargo.toml" \
    --target-dir "$dir/target" || return 1
  local out objects major expected compilers_seen
  # The engine's objects, which the build script links as they are, or
  # through its archive.
  out="$(ls -td "$dir"/target/debug/build/glossmark-*/out 2>/dev/null | head -n 1 || true)"
  objects=()
  if [ -n "$out" ]; then
    for object in "$out"/unit*.o "$out"/libglossmark_engine.a; do
      [ -f "$object" ] && objects+=("$object")
    done
  fi
  major="$("$cxx" -dumpversion | cut -d. -f1)"
  case "$cxx" in
    clang*) expected="clang version $major\." ;;
    *) expected="GCC: \(.*\) $major\." ;;
  esac
  compilers_seen=""
  if [ "${#objects[@]}" -gt 0 ]; then
    compilers_seen="$(readelf -p .comment "${objects[@]}" |
      grep -Eo 'GCC: \(.*\) [0-9.]+|clang version [0-9.]+' | sort -u || true)"
  fi
  if [ -z "$compilers_seen" ] || grep -Evq "$expected" <<<"$compilers_seen"; then
    echo "compiler-matrix: FAILED: with CXX=$cxx, the build script compiled the engine with: ${compilers_seen:-nothing found in ${objects[*]:-no objects}}"
    return 1
  fi
  echo "compiler-matrix: CXX=$cxx cargo test: ok, engine compiled by $(head -n 1 <<<"$compilers_seen") ($((SECONDS - start))s)"
}

# The cargo runs are mostly rustc working on one crate at a time, so they
# run beside each other and beside the CMake builds, each printing its
# result when it ends. A failure anywhere still waits for every run, so that
# nothing is left running.
mkdir -p "$target_root"
cargo_jobs=()
for cxx in "${compilers[@]}"; do
  cargo_test_with "$cxx" &
  cargo_jobs+=($!)
done
status=0
for row in "${rows[@]}"; do
  read -r cxx std build_type bench <<<"$row"
  cmake_row "$cxx" "$std" "$build_type" "$bench" || status=1
done
for job in "${cargo_jobs[@]}"; do
  wait "$job" || status=1
done
if [ "$status" != 0 ]; then
  echo "compiler-matrix: FAILED (see above)"
  exit 1
fi
echo "compiler-matrix: ok: ${#rows[@]} CMake builds and ${#compilers[@]} cargo runs"
