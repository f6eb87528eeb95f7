#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the template of kbln04ctl's messages, every text of cli/ that Tr,
# TrN or TrLater marks, to OUTPUT (po/kbln04ctl.pot when not named). The
# build's kbln04ctl-update-catalogue target and the catalogue's test both
# take the messages from here.
#
#   po/extract.sh [OUTPUT]
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
output=${1:-$source_dir/po/kbln04ctl.pot}
cd "$source_dir"
# Sorted by file and line, with paths from the source folder, so that the
# template changes only where the messages do.
xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=Tr --keyword=TrN:1,2 --keyword=TrLater \
    --add-comments=Translators: --sort-by-file --package-name=kbln04ctl --msgid-bugs-address=kbln04@kbln04.org \
    --output="$output" $(ls cli/*.cpp cli/*.h | sort)
