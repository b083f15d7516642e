#!/usr/bin/env bash
# Runs every test: the engine's unit tests (CMake + CTest), then the Rust
# end-to-end and diagnostics tests (cargo).
set -euo pipefail
cd "$(dirname "$0")"
build_dir="${GLOSSMARK_BUILD_DIR:-target/engine}"
jobs="$(nproc 2>/dev/null || echo 2)"

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"

cargo test
