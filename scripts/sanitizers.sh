#!/usr/bin/env bash
# Builds the engine and its unit tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them; any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${GLOSSMARK_ASAN_BUILD_DIR:-target/engine-asan}"
jobs="$(nproc 2>/dev/null || echo 2)"

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DGLOSSMARK_SANITIZE=ON >/dev/null
cmake --build "$build_dir" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$jobs"
