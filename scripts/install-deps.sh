#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building, testing and looking at kbln04 needs on Debian, and
# nothing when it is all there already. Usage: scripts/install-deps.sh
# [PACKAGE...] (the packages one script needs besides, installed alike).
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-translations-l10n
  clang libclang-rt-14-dev
  xvfb xauth imagemagick fonts-dejavu-core
  dbus-daemon at-spi2-core python3-pyatspi openbox
  dpkg-dev file desktop-file-utils appstream lintian mandoc bash-completion shellcheck
  python3-markdown gettext
  chromium poppler-utils  # the protocol printed to PDF and read back page by page
  librsvg2-bin icoutils  # the Windows programs' icon, drawn from the SVG
  nsis osslsigncode  # the Windows installer and its signing
  fonts-wine fonts-liberation fonts-open-sans  # the Wine checks' stand-ins for Windows' fonts
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
