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
