#!/usr/bin/env bash
# Builds the crate and runs all of its tests (unit, end-to-end, diagnostics,
# doc tests, and the examples' builds) with the oldest toolchain it claims
# to support: Debian's packaged rustc and cargo (/usr/bin by default, or
# $GLOSSMARK_OLD_RUSTC and $GLOSSMARK_OLD_CARGO). Fails when that toolchain
# is not installed, or is not the version that Cargo.toml's rust-version
# claims: a check that did not test the claim must not pass.
#
# The run works on a copy of the package, so that the lockfile and target
# directory of the main toolchain are never touched: a lockfile written by a
# newer cargo is one that an older cargo cannot read.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
old_rustc="${GLOSSMARK_OLD_RUSTC:-/usr/bin/rustc}"
old_cargo="${GLOSSMARK_OLD_CARGO:-/usr/bin/cargo}"
old_rustdoc="${GLOSSMARK_OLD_RUSTDOC:-$(dirname "$old_rustc")/rustdoc}"
target_root="${GLOSSMARK_CHECK_TARGET_DIR:-$repo/target/checks}/oldest-toolchain"

for tool in "$old_rustc" "$old_cargo" "$old_rustdoc"; do
  if [ ! -x "$tool" ]; then
    echo "oldest-toolchain: FAILED: $tool is not installed, so the check cannot run (on Debian: apt-get install rustc cargo)"
    exit 1
  fi
done

version="$("$old_rustc" --version | awk '{print $2}')"
claimed="$(sed -n 's/^rust-version *= *"\(.*\)"/\1/p' "$repo/Cargo.toml")"
echo "oldest-toolchain: rustc $version; Cargo.toml says rust-version = \"$claimed\""
if [ "${version%.*}" != "$claimed" ]; then
  echo "oldest-toolchain: FAILED: Cargo.toml claims rust-version $claimed, but the toolchain here is $version;" \
    "point GLOSSMARK_OLD_RUSTC, GLOSSMARK_OLD_CARGO and GLOSSMARK_OLD_RUSTDOC at a $claimed toolchain, or change rust-version"
  exit 1
fi

copy="$target_root/package"
rm -rf "$copy"
mkdir -p "$copy"
tar -C "$repo" --exclude=./target --exclude=./.git --exclude=./tests/crates --exclude=Cargo.lock -cf - . |
  tar -C "$copy" -xf -

# The README is the crate's documentation, and each of its Rust blocks a
# doctest. A block preceded by `<!-- min-rustc: 1.NN -->` shows what only a
# newer compiler accepts: in the copy, such a block becomes `ignore` when
# this compiler is older, and is named here, as the diagnostics runner names
# the fixtures it skips.
older_than() {
  [ "$1" != "$2" ] && printf '%s\n' "$1" "$2" | sort -V -C
}
readme="$copy/README.md"
while IFS=: read -r line needed; do
  fence=$((line + 1))
  if ! sed -n "${fence}p" "$readme" | grep -q '^```rust'; then
    echo "oldest-toolchain: FAILED: README.md:$line: a min-rustc marker must stand right above a \`\`\`rust block"
    exit 1
  fi
  if older_than "${version%.*}" "$needed"; then
    sed -i "${fence}s/^\`\`\`rust[^ ]*/&,ignore/" "$readme"
    echo "oldest-toolchain: README.md:$fence: example left out, it needs rustc $needed"
  fi
done < <(awk '/^<!-- min-rustc: [0-9][0-9.]* -->$/ { print NR ":" $3 }' "$readme")

# The diagnostics runner compiles its fixtures with $RUSTC, or with `rustc`
# from PATH: both must be the old compiler, or the macro it loads would come
# from a different compiler than the one loading it.
bin="$target_root/bin"
mkdir -p "$bin"
ln -sf "$old_rustc" "$bin/rustc"
ln -sf "$old_rustdoc" "$bin/rustdoc"
ln -sf "$old_cargo" "$bin/cargo"

echo "oldest-toolchain: cargo test"
if ! (cd "$copy" && env PATH="$bin:$PATH" RUSTC="$old_rustc" RUSTDOC="$old_rustdoc" \
  CARGO_TARGET_DIR="$target_root/target" "$old_cargo" test --offline --workspace); then
  echo "oldest-toolchain: FAILED with rustc $version"
  exit 1
fi
echo "oldest-toolchain: ok: the crate and its bridge build and their tests pass with rustc $version"
