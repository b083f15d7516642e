#!/usr/bin/env bash
# Builds tests/crates/parallel (a few hundred derived types of every shape)
# with nightly rustc's parallel front end, `-Z threads=8`, and again with
# `-Z threads=1`, runs both programs, and fails unless each prints every
# value's expected text and the two outputs are identical byte for byte.
# Fails, saying how to get one, when rustup has no nightly toolchain: a check
# that did not run must not pass.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
crate="$repo/tests/crates/parallel"
target_root="${GLOSSMARK_CHECK_TARGET_DIR:-$repo/target/checks}/parallel-front-end"

if ! command -v rustup >/dev/null 2>&1 || ! rustup toolchain list | grep -q '^nightly'; then
  echo "parallel-front-end: FAILED: no nightly toolchain, so the check cannot run (install one with 'rustup toolchain install nightly --profile minimal')"
  exit 1
fi

mkdir -p "$target_root"

# Builds and runs the program with the given thread count; its output goes
# to $target_root/threads-N.out.
build_and_run() {
  local threads="$1"
  local target_dir="$target_root/threads-$threads"
  local log="$target_root/threads-$threads.log"
  echo "parallel-front-end: building with nightly -Z threads=$threads"
  # Both the proc-macro and the user crate are built by nightly; only the
  # user crate, where the derive runs, needs the flag.
  if ! cargo +nightly rustc -v --manifest-path "$crate/Cargo.toml" --target-dir "$target_dir" \
    --bin glossmark-parallel -- -Z "threads=$threads" >"$log" 2>&1; then
    cat "$log"
    echo "parallel-front-end: FAILED: the build with -Z threads=$threads failed"
    return 1
  fi
  if ! grep -q -- "-Z threads=$threads" "$log"; then
    cat "$log"
    echo "parallel-front-end: FAILED: rustc was not given -Z threads=$threads"
    return 1
  fi
  if ! "$target_dir/debug/glossmark-parallel" >"$target_root/threads-$threads.out"; then
    echo "parallel-front-end: FAILED: the program built with -Z threads=$threads printed wrong texts"
    return 1
  fi
}

build_and_run 8
build_and_run 1

lines="$(wc -l <"$target_root/threads-8.out")"
if [ "$lines" -lt 400 ]; then
  echo "parallel-front-end: FAILED: expected at least 400 printed values, got $lines"
  exit 1
fi
if ! cmp -s "$target_root/threads-8.out" "$target_root/threads-1.out"; then
  diff "$target_root/threads-1.out" "$target_root/threads-8.out" | head -40
  echo "parallel-front-end: FAILED: -Z threads=8 and -Z threads=1 print different texts"
  exit 1
fi
echo "parallel-front-end: ok: $lines values print the same with -Z threads=8 and -Z threads=1"
