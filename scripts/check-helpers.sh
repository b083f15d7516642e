# shellcheck shell=bash
# Helpers that the check scripts source. Set `check` first: the name that
# starts each line they print.
: "${check:?set check before sourcing check-helpers.sh}"

missing=()
packages=()

# Notes a missing tool and the Debian packages that give it, each package
# once: lack WHAT "PACKAGE..."
lack() {
  missing+=("$1")
  local package
  for package in $2; do
    [[ " ${packages[*]} " == *" $package "* ]] || packages+=("$package")
  done
}

# Fails the run when anything is missing, listing all of it at once with
# the packages to install: a check that did not run must not pass.
fail_if_missing() {
  [ "${#missing[@]}" -eq 0 ] && return 0
  echo "$check: FAILED: cannot run; missing:"
  printf '  - %s\n' "${missing[@]}"
  echo "On Debian or Ubuntu: apt-get install -y ${packages[*]}"
  exit 1
}

# Runs a command with its output in a log, shown only when it fails:
# logged LOG COMMAND...
logged() {
  local log="$1"
  shift
  if ! "$@" >"$log" 2>&1; then
    cat "$log"
    echo "$check: FAILED: $*"
    return 1
  fi
}

# The CARGO_CFG_* variables that cargo gives a build script for a target,
# one `CARGO_CFG_KEY=value` line each: rustc's `key="value"` lines with a
# key's values joined by commas, a bare `key` set to nothing. RUSTFLAGS_FOR_CFG
# passes flags such as `-C target-feature=+crt-static`: cargo_cfg TARGET
cargo_cfg() {
  rustc --print cfg --target "$1" ${RUSTFLAGS_FOR_CFG:-} | awk -F= '
    { key = toupper($1); value = $2; gsub(/"/, "", value)
      if (!(key in seen)) { order[n++] = key; seen[key] = value } else if (value != "") { seen[key] = seen[key] "," value } }
    END { for (i = 0; i < n; i++) print "CARGO_CFG_" order[i] "=" seen[order[i]] }'
}
