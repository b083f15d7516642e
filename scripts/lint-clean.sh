#!/usr/bin/env bash
# Builds and tests tests/crates/lint, which derives `Display` on every shape
# of type, with warnings as errors and the allow-by-default lints that a
# careful user turns on, then runs clippy on it with the pedantic group. The
# generated code must not add a single warning. Last, clippy on the crate's
# own code, tests and example. Without clippy the check fails: a check that
# did not run must not pass.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
crate="$repo/tests/crates/lint"
target_root="${GLOSSMARK_CHECK_TARGET_DIR:-$repo/target/checks}/lint-clean"
strict="-D warnings -W unused_qualifications -W unused_results -W missing_docs"

# The crate has no dependency outside the repository, so its lockfile is
# remade on every run: one left by a newer cargo would stop an older one.
rm -f "$crate/Cargo.lock"

echo "lint-clean: cargo test with RUSTFLAGS=\"$strict\""
if ! RUSTFLAGS="$strict" cargo test --quiet --manifest-path "$crate/Cargo.toml" --target-dir "$target_root/rustc"; then
  echo "lint-clean: FAILED: rustc reported warnings, or the tests failed"
  exit 1
fi

if ! cargo clippy --version >/dev/null 2>&1; then
  echo "lint-clean: FAILED: 'cargo clippy' is not installed, so the clippy half cannot run (with rustup: 'rustup component add clippy')"
  exit 1
fi
echo "lint-clean: cargo clippy -- -W clippy::pedantic -D warnings"
if ! cargo clippy --quiet --all-targets --manifest-path "$crate/Cargo.toml" --target-dir "$target_root/clippy" \
  -- -W clippy::pedantic -D warnings; then
  echo "lint-clean: FAILED: clippy reported warnings"
  exit 1
fi
echo "lint-clean: cargo clippy --all-targets -- -D warnings, on the crate itself"
if ! cargo clippy --quiet --all-targets --manifest-path "$repo/Cargo.toml" --target-dir "$target_root/crate" \
  -- -D warnings; then
  echo "lint-clean: FAILED: clippy reported warnings in the crate, its tests or its example"
  exit 1
fi
# The build script's Windows code compiles only on Windows hosts, so the
# crate's clippy run never sees it: clippy's driver reads it here with the
# `windows` cfg set by hand (which rustc would warn of).
echo "lint-clean: clippy -D warnings on the build script's Windows code (--cfg windows)"
clippy_driver="$(dirname "$(rustup which rustc 2>/dev/null || command -v rustc)")/clippy-driver"
if ! "$clippy_driver" --edition 2021 --crate-type bin --cfg windows -A explicit_builtin_cfgs_in_flags \
  --emit=metadata -D warnings "$repo/build/main.rs" -o "$target_root/windows-build-script.rmeta"; then
  echo "lint-clean: FAILED: clippy reported warnings in the build script's Windows code"
  exit 1
fi
echo "lint-clean: ok: no warnings from rustc or clippy"
