#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs shellcheck over every shell script of scripts/ and packaging/: the
# *.sh files, the files that start with a sh or bash line (the package's
# maintainer scripts) and those that name their shell to shellcheck (the
# files that are sourced: scripts/lib/, the bash completions), following what
# they source. A finding that is a deliberate choice carries a
# "shellcheck disable" with its reason beside it. Without shellcheck it says
# so and exits with 77, which ctest counts as skipped.
# Usage: scripts/shellcheck.sh
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v shellcheck >/dev/null; then
  echo "shellcheck is not installed (Debian's shellcheck): the scripts are not checked"
  exit 77
fi

is_shell_script() {
  local first
  case $1 in *.sh) return 0 ;; esac
  IFS= read -r first <"$1" || true
  [[ $first =~ ^#!(/usr)?/bin/(env\ )?(ba)?sh$ ]] || grep -q '^# shellcheck shell=' "$1"
}

scripts=()
while IFS= read -r -d '' file; do
  if is_shell_script "$file"; then scripts+=("$file"); fi
done < <(find scripts packaging -type f -print0 | sort -z)
shellcheck --external-sources "${scripts[@]}"
echo "shellcheck finds nothing in ${#scripts[@]} scripts"
