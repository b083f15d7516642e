#!/usr/bin/env bash
# Builds the engine's unit tests, the tools' tests and the fuzz replay
# runners with AddressSanitizer and UndefinedBehaviorSanitizer and runs them
# all; any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${GLOSSMARK_ASAN_BUILD_DIR:-target/engine-asan}"
jobs="$(nproc 2>/dev/null || echo 2)"

targets=(engine_tests glossmark_tools_tests glossmark-expand)
for fuzz_target in $(grep -E '^[a-z_]+$' engine/fuzz/targets.txt); do
  targets+=("${fuzz_target}_replay")
done

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DGLOSSMARK_SANITIZE=ON \
  -DGLOSSMARK_FUZZ=OFF >/dev/null
cmake --build "$build_dir" -j "$jobs" --target "${targets[@]}"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$jobs"
