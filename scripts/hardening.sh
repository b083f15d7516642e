#!/usr/bin/env bash
# The checks beyond the README's test command that CI runs: the engine's unit
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, every fuzzer
# for a bounded time, the oldest supported toolchain, the build script on
# other Linux-like hosts' toolchains, the build script compiled for Windows
# and run under wine, the parallel front end, lint-clean generated code,
# the engine's tests cross-compiled for Windows (run under wine) and built
# for 32-bit Linux, and the compiler matrix.
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_seconds="${GLOSSMARK_FUZZ_SECONDS:-60}"

run() {
  echo "==> $*"
  "$@"
}

run ./scripts/sanitizers.sh
run ./engine/fuzz/run.sh "$fuzz_seconds"
run ./scripts/oldest-toolchain.sh
run ./scripts/build-script-targets.sh
run ./scripts/windows-build-script.sh
run ./scripts/parallel-front-end.sh
run ./scripts/lint-clean.sh
run ./scripts/cross-engine.sh
run ./scripts/compiler-matrix.sh
