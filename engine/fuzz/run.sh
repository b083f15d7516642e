#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each one for a bounded time over the
# seed corpus. Fails when any target crashes, hangs, leaks or breaks one of
# its checks; the input that did it is left in the artifacts directory.
#
#   engine/fuzz/run.sh [SECONDS_PER_TARGET]     (default 60)
#
# Environment: GLOSSMARK_FUZZ_BUILD_DIR (default target/fuzz under the
# repository), GLOSSMARK_FUZZ_TARGETS (default: every target named in
# engine/fuzz/targets.txt), CXX (default clang++).
set -euo pipefail

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "usage: $0 [SECONDS_PER_TARGET]" >&2
  exit 2
fi

repo="$(cd "$(dirname "$0")/../.." && pwd)"
build="${GLOSSMARK_FUZZ_BUILD_DIR:-$repo/target/fuzz}"
all_targets="$(grep -E '^[a-z_]+$' "$repo/engine/fuzz/targets.txt" | tr '\n' ' ')"
targets="${GLOSSMARK_FUZZ_TARGETS:-$all_targets}"
cxx="${CXX:-clang++}"
corpus="$repo/engine/fuzz/corpus"
jobs="$(nproc 2>/dev/null || echo 2)"

if ! command -v "$cxx" >/dev/null; then
  echo "fuzz: $cxx not found; libFuzzer needs clang" >&2
  exit 1
fi

# Warnings stay warnings here: this build finds crashes, the developer
# builds keep the code warning-free.
cmake -S "$repo" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLOSSMARK_FUZZ=ON \
  -DGLOSSMARK_BUILD_TESTS=OFF -DGLOSSMARK_WERROR=OFF >/dev/null
fuzzers=()
for target in $targets; do fuzzers+=("${target}_fuzzer"); done
cmake --build "$build" -j "$jobs" --target "${fuzzers[@]}"

# Seeds that each target starts from; new inputs go to a working corpus in
# the build directory, so the repository's corpus stays as reviewed.
seeds_for() {
  case "$1" in
    lexer) echo "$corpus/lexer $corpus/parser" ;;
    *) echo "$corpus/$1" ;;
  esac
}

# Runs one target for the time given, leaving its log and its exit status
# in the build directory:
#   fuzz_one TARGET
fuzz_one() {
  local target="$1" status=0
  local work="$build/corpus/$target" artifacts="$build/artifacts/$target"
  mkdir -p "$work" "$artifacts"
  # shellcheck disable=SC2046
  "$build/engine/fuzz/${target}_fuzzer" -max_len=4096 -timeout=10 \
    -rss_limit_mb=2048 -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$work" $(seeds_for "$target") \
    >"$build/logs/$target.log" 2>&1 || status=$?
  echo "$status" >"$build/logs/$target.status"
}

# The targets run side by side, as many at a time as there are cores: each
# is one process, and each gets the whole time whatever the others do.
mkdir -p "$build/logs"
running=0
for target in $targets; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  rm -f "$build/logs/$target.status"
  echo "== fuzzing $target for ${seconds}s"
  fuzz_one "$target" &
  running=$((running + 1))
done
wait

failed=()
summary=()
for target in $targets; do
  log="$build/logs/$target.log"
  if [ "$(cat "$build/logs/$target.status" 2>/dev/null)" = 0 ]; then
    status=ok
  else
    status=FAILED
    failed+=("$target")
    echo "== $target failed; the end of its log ($log):" >&2
    tail -n 60 "$log" >&2
  fi
  # The last status line holds the run's totals: "#N ... cov: C ft: F ...
  # exec/s: E".
  last="$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)"
  runs="$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+)/\1/p' "$log")"
  cov="$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")"
  ft="$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")"
  rate="$(sed -nE 's/.* exec\/s: ([0-9]+).*/\1/p' <<<"$last")"
  summary+=("$(printf '%-12s %-7s runs %-10s cov %-6s ft %-7s exec/s %s' \
    "$target" "$status" "${runs:-?}" "${cov:-?}" "${ft:-?}" "${rate:-?}")")
done

echo "== fuzz summary (${seconds}s per target)"
printf '%s\n' "${summary[@]}"
if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzz: findings in: ${failed[*]} (inputs in $build/artifacts/)" >&2
  exit 1
fi
