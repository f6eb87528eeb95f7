#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of the last commit twice, in two fresh clones at
# different paths, and checks that the two packages are the same bytes; where
# they are not, diffoscope (Debian's diffoscope-minimal) says what differs.
# The compiler runs for both (no ccache), so that a path or a time that the
# programs take from their build shows. Usage: scripts/check-reproducible.sh
# [FOLDER] (the clones stay in FOLDER, else in a temporary folder removed at
# the end). Uncommitted changes are not built.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
commit=$(git rev-parse HEAD)
if [ -n "${1:-}" ]; then
  work=$(realpath -m "$1")
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
scripts/install-deps.sh diffoscope-minimal

# build_in FOLDER: the package of the commit, built in a clone in FOLDER; its
# path on standard output.
build_in() {
  rm -rf "$1"
  git clone -q --no-local "$source_dir" "$1"
  git -C "$1" checkout -q --detach "$commit"
  CCACHE_DISABLE=1 "$1/scripts/package.sh" >"$1.log" 2>&1 || { tail -30 "$1.log" >&2; return 1; }
  tail -1 "$1.log" | sed "s|^|$1/|"
}
first=$(build_in "$work/first")
second=$(build_in "$work/elsewhere/second")
if cmp "$first" "$second"; then
  echo "reproducible: $(sha256sum "$first" | cut -d' ' -f1)  $(basename "$first") of $commit"
  exit 0
fi
diffoscope "$first" "$second" || true
exit 1
