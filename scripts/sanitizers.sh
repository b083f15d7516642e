#!/usr/bin/env bash
# Builds the engine's unit tests, the tools' tests and the fuzz replay
# runners with AddressSanitizer and UndefinedBehaviorSanitizer and runs them
# all; any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${GLOSSMARK_ASAN_BUILD_DIR:-target/engine-asan}"
jobs="$(nproc 2>/dev/null || echo 2)"

# Everything that CTest runs, and no benchmarks, which need a Google
# Benchmark built with the sanitizers and test nothing. The default target
# builds in parallel, where a list of targets would build one after another.
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DGLOSSMARK_SANITIZE=ON \
  -DGLOSSMARK_FUZZ=OFF -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
cmake --build "$build_dir" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$jobs"
