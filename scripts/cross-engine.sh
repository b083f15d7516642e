#!/usr/bin/env bash
# The engine and all of its CMake tests (unit tests, the tools' tests, the
# golden expansions and the fuzz replays) on two platforms other than the
# host's own:
#   - 64-bit Windows: cross-compiled with MinGW-w64's POSIX-thread g++ and
#     run under wine, through CMake's CROSSCOMPILING_EMULATOR;
#   - 32-bit Linux: built with -m32 and run natively.
# GoogleTest is built for each from the sources that Debian's googletest
# package ships. Every tool is checked first; a missing one fails the run,
# saying which package gives it: a check that did not run must not pass.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
target_root="${GLOSSMARK_CHECK_TARGET_DIR:-$repo/target/checks}/cross-engine"
gtest_source="${GLOSSMARK_GTEST_SOURCE:-/usr/src/googletest}"
toolchain="$repo/scripts/toolchains/x86_64-w64-mingw32.cmake"
jobs="$(nproc 2>/dev/null || echo 2)"
check=cross-engine
# shellcheck source=scripts/check-helpers.sh
source "$repo/scripts/check-helpers.sh"

command -v cmake >/dev/null 2>&1 || lack "cmake" cmake
[ -f "$gtest_source/CMakeLists.txt" ] ||
  lack "GoogleTest's sources in $gtest_source (GLOSSMARK_GTEST_SOURCE names another place)" googletest
for tool in x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix; do
  command -v "$tool" >/dev/null 2>&1 || lack "$tool" "mingw-w64 g++-mingw-w64-x86-64-posix"
done
command -v wine >/dev/null 2>&1 || lack "wine" wine
command -v wineserver >/dev/null 2>&1 || lack "wineserver" wine
# Debian's wine command runs 64-bit programs with wine64's loader.
[ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null 2>&1 || lack "wine64" wine64
# The 32-bit build uses the host's C++ compiler, as test.sh does.
cxx="${CXX:-c++}"
if ! echo 'int main() {}' | "$cxx" -m32 -x c++ - -o /dev/null >/dev/null 2>&1; then
  lack "a C++ compiler ('$cxx') that builds and links with -m32" g++-multilib
fi
fail_if_missing

mkdir -p "$target_root"
# Builds GoogleTest for one platform and installs it under the platform's
# directory, where the engine's build finds it:
#   build_gtest NAME CMAKE_ARGUMENTS...
build_gtest() {
  local dir="$target_root/$1"
  shift
  mkdir -p "$dir"
  logged "$dir/gtest.log" cmake -S "$gtest_source" -B "$dir/gtest-build" \
    -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$dir/gtest" "$@"
  logged "$dir/gtest.log" cmake --build "$dir/gtest-build" -j "$jobs"
  logged "$dir/gtest.log" cmake --install "$dir/gtest-build"
}

# Builds the engine and its tests for one platform and runs them with CTest,
# a second time for those that failed when RUNS is 2:
#   build_and_test NAME RUNS CMAKE_ARGUMENTS...
build_and_test() {
  local dir="$target_root/$1" runs="$2"
  shift 2
  # Everything but the benchmarks, which need a Google Benchmark built for
  # the platform and test nothing. The default target builds in parallel,
  # where a list of targets would build one after another. No build type:
  # -O0 without debug information is the cheapest build that runs the tests.
  logged "$dir/configure.log" cmake -S "$repo" -B "$dir/engine" -DCMAKE_BUILD_TYPE= \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DGTest_DIR="$dir/gtest/lib/cmake/GTest" "$@"
  logged "$dir/build.log" cmake --build "$dir/engine" -j "$jobs"
  local ctest=(ctest --test-dir "$dir/engine" --output-on-failure --no-tests=error --timeout 300)
  if [ "$runs" = 2 ]; then
    run_tests_with_one_retry "$dir" "${ctest[@]}"
  else
    logged "$dir/ctest.log" "${ctest[@]}" -j "$jobs"
    grep 'tests passed' "$dir/ctest.log"
  fi
}

# Runs CTest, then once more the tests that failed, if any:
#   run_tests_with_one_retry DIR CTEST_COMMAND...
# Wine, not the engine, now and then fails to start a program when many
# start at once: it exits with status 1 at once, having printed nothing.
# The engine's output does not depend on timing (the same tests pass
# natively and in the 32-bit build, with no second run), so a test that
# fails twice fails the check, and one that passes only the second time is
# named in the log of the check.
run_tests_with_one_retry() {
  local dir="$1"
  shift
  if "$@" -j "$jobs" >"$dir/ctest.log" 2>&1; then
    grep 'tests passed' "$dir/ctest.log"
    return 0
  fi
  local failed
  failed="$(sed -n 's/^[[:space:]]*[0-9][0-9]* - \(.*\) (.*)$/\1/p' "$dir/ctest.log")"
  cat "$dir/ctest.log"
  echo "$check: under wine, these failed; running them once more, one at a time:"
  echo "  ${failed//$'\n'/$'\n'  }"
  logged "$dir/ctest-rerun.log" "$@" --rerun-failed
  grep 'tests passed' "$dir/ctest-rerun.log"
  echo "$check: WARNING: passed only on a second run under wine:" "${failed//$'\n'/ }"
}

# Wine gets a prefix of its own, set up before the first Windows program
# runs. Without a display, and with no prompt to install Mono or Gecko, the
# setup takes seconds and asks nothing. Its server is started first and
# stays up (for ten idle minutes at most, should this script be killed):
# the background services that wine starts with the first program would
# otherwise inherit that program's output, and CMake, reading the output of
# a test discovery, would wait for them to exit.
set_up_wine() {
  if ! { wineserver -p600 && timeout 300 wine wineboot --init; } >"$target_root/wine-setup.log" 2>&1; then
    cat "$target_root/wine-setup.log"
    echo "$check: FAILED: wine could not set up its prefix in $WINEPREFIX"
    return 1
  fi
}
WINEPREFIX="$(mktemp -d)"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
trap 'exit 1' INT TERM

mingw=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
m32=(-DCMAKE_C_FLAGS=-m32 -DCMAKE_CXX_FLAGS=-m32)

# Wine's setup and the two GoogleTest builds each keep about one core busy,
# so they run side by side.
start=$SECONDS
set_up_wine &
wine_setup=$!
build_gtest mingw "${mingw[@]}" &
mingw_gtest=$!
build_gtest m32 "${m32[@]}" &
m32_gtest=$!
status=0
for job in "$wine_setup" "$mingw_gtest" "$m32_gtest"; do
  wait "$job" || status=1
done
[ "$status" = 0 ] || exit 1
echo "cross-engine: wine's prefix and GoogleTest for both platforms are ready ($((SECONDS - start))s)"

start=$SECONDS
echo "cross-engine: x86_64-w64-mingw32, run under wine"
build_and_test mingw 2 "${mingw[@]}"
echo "cross-engine: x86_64-w64-mingw32: ok ($((SECONDS - start))s)"

start=$SECONDS
echo "cross-engine: -m32"
build_and_test m32 1 "${m32[@]}"
# The tests ran as 32-bit programs, not as 64-bit ones that ignored a flag:
# byte 4 of an ELF file is its class, 1 for 32-bit.
class="$(od -An -tu1 -j4 -N1 "$target_root/m32/engine/engine_tests" | tr -d ' ')"
if [ "$class" != 1 ]; then
  echo "cross-engine: FAILED: engine_tests built with -m32 is not a 32-bit program (ELF class $class)"
  exit 1
fi
echo "cross-engine: -m32: ok ($((SECONDS - start))s)"
