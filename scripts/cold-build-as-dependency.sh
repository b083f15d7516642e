#!/usr/bin/env bash
# Cold `cargo build` of a tiny crate that takes glossmark the way users get
# it, from a registry, next to the same crate with thiserror 1 (Debian's
# packaged sources), in interleaved rounds. The shared benchmark takes the
# checkout as a path dependency, which cargo compiles incrementally and
# lints in full; a registry dependency gets neither, so this is the cost a
# user's cold build pays.
#
# usage: scripts/cold-build-as-dependency.sh [-j JOBS] [-r ROUNDS] [--release]
#                                             [--beside-syn]
# With --beside-syn, syn 1, quote 1 and proc-macro2 1 are built first in the
# same target directory, untimed, as in a project whose other derives need
# them already; the timed build then pays only for what each derive adds.
# Prefix `taskset -c 0,1` and pass `-j 2` for a two-core machine. The tiny
# crates come from the shared benchmark's generator ($BENCH_DIR, by default
# ../shared/bench), so they are the ones its M1 metric builds.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=()
rounds=5
profile=()
beside_syn=false
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs=(-j "$2"); shift 2 ;;
    -r) rounds="$2"; shift 2 ;;
    --release) profile=(--release); shift ;;
    --beside-syn) beside_syn=true; shift ;;
    *) echo "usage: $0 [-j JOBS] [-r ROUNDS] [--release] [--beside-syn]" >&2; exit 2 ;;
  esac
done
bench_dir="${BENCH_DIR:-../shared/bench}"
debian_registry=/usr/share/cargo/registry
[ -f "$bench_dir/gen.py" ] || { echo "$0: no generator at $bench_dir/gen.py (set BENCH_DIR)" >&2; exit 2; }
ls -d "$debian_registry"/thiserror-1.* >/dev/null 2>&1 ||
  { echo "$0: thiserror's sources are missing: apt-get install librust-thiserror-dev" >&2; exit 2; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# A directory registry holding Debian's crates and this checkout's two
# crates (the proc-macro and its token bridge), packaged as `cargo package`
# would publish them.
if ! cargo package --quiet --offline --no-verify --allow-dirty --workspace --target-dir "$tmp/package" 2>"$tmp/package.log"; then
  cat "$tmp/package.log" >&2
  exit 1
fi
mkdir -p "$tmp/vendor"
for crate in "$debian_registry"/*/; do
  ln -s "$crate" "$tmp/vendor/$(basename "$crate")"
done
for packaged in "$tmp"/package/package/glossmark-*.crate; do
  tar -xzf "$packaged" -C "$tmp/vendor"
done
python3 - "$tmp"/vendor/glossmark-*/ <<'PY'
import hashlib, json, os, sys
for root in sys.argv[1:]:
    files = {}
    for dirpath, _, names in os.walk(root):
        for name in names:
            path = os.path.join(dirpath, name)
            files[os.path.relpath(path, root)] = hashlib.sha256(open(path, "rb").read()).hexdigest()
    json.dump({"files": files, "package": None}, open(os.path.join(root, ".cargo-checksum.json"), "w"))
PY
mkdir -p "$tmp/cargo-home"
cat >"$tmp/cargo-home/config.toml" <<EOF
[source.crates-io]
replace-with = "vendored"

[source.vendored]
directory = "$tmp/vendor"

[net]
offline = true
EOF

for contender in thiserror glossmark; do
  crate="$tmp/crates/$contender"
  mkdir -p "$crate/src"
  if [ "$contender" = thiserror ]; then requirement='thiserror = "1"'; else requirement='glossmark = "0.1"'; fi
  if $beside_syn; then
    requirement="$requirement"$'\nsyn = "1"\nquote = "1"\nproc-macro2 = "1"'
  fi
  cat >"$crate/Cargo.toml" <<EOF
[package]
name = "types-$contender"
version = "0.0.0"
edition = "2021"
publish = false

[dependencies]
$requirement

[workspace]
EOF
  { echo '#![allow(dead_code)]'; python3 "$bench_dir/gen.py" "$contender" 5; } >"$crate/src/lib.rs"
done

export CARGO_HOME="$tmp/cargo-home"
unset CARGO_TARGET_DIR CARGO_BUILD_TARGET_DIR CARGO_INCREMENTAL RUSTFLAGS CARGO_ENCODED_RUSTFLAGS
for round in $(seq "$rounds"); do
  for contender in thiserror glossmark; do
    rm -rf "$tmp/target-$contender"
    if $beside_syn; then
      (cd "$tmp/crates/$contender" &&
        cargo build --quiet "${jobs[@]}" "${profile[@]}" --target-dir "$tmp/target-$contender" \
          -p syn -p quote -p proc-macro2)
    fi
    start=$(date +%s.%N)
    (cd "$tmp/crates/$contender" &&
      cargo build --quiet "${jobs[@]}" "${profile[@]}" --target-dir "$tmp/target-$contender")
    end=$(date +%s.%N)
    echo "$round $contender $(python3 -c "print(round($end - $start, 3))")"
  done
done | python3 -c '
import statistics, sys
rounds = {}
for line in sys.stdin:
    r, contender, seconds = line.split()
    rounds.setdefault(r, {})[contender] = float(seconds)
for contender in ("thiserror", "glossmark"):
    print(f"{contender:10} {statistics.median(v[contender] for v in rounds.values()):.2f} s")
ratios = [v["glossmark"] / v["thiserror"] for v in rounds.values()]
print(f"glossmark/thiserror {statistics.median(ratios):.2f} (rounds: {min(ratios):.2f}-{max(ratios):.2f})")
'
