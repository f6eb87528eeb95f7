#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Signs Windows programs in place (Authenticode, SHA-256) with Debian's
# osslsigncode, for scripts/package-windows.sh: the programs, the uninstaller
# (from makensis) and the installer. Whoever holds the project's certificate
# gives it in the environment:
#
#   KBLN_SIGN_PKCS12         the certificate with its key, a PKCS#12 file
#   KBLN_SIGN_PASSWORD_FILE  a file whose first line is the key's password
#   KBLN_SIGN_TIMESTAMP_URL  the RFC 3161 time stamp server to use (the
#                            certificate's issuer names one), or "none" to
#                            sign without a time stamp: such a signature is
#                            no longer trusted once the certificate expires
#
#   scripts/sign-windows.sh FILE...
set -euo pipefail

say() { echo "sign-windows: $*" >&2; }
fail() { say "FAILED: $*"; exit 1; }

[ $# -gt 0 ] || { echo "usage: scripts/sign-windows.sh FILE..." >&2; exit 2; }
command -v osslsigncode >/dev/null || fail "osslsigncode is not installed"
for variable in KBLN_SIGN_PKCS12 KBLN_SIGN_PASSWORD_FILE KBLN_SIGN_TIMESTAMP_URL; do
    [ -n "${!variable:-}" ] || fail "$variable is not set"
done
[ -r "$KBLN_SIGN_PKCS12" ] || fail "cannot read the certificate $KBLN_SIGN_PKCS12"
[ -r "$KBLN_SIGN_PASSWORD_FILE" ] || fail "cannot read the password file $KBLN_SIGN_PASSWORD_FILE"
time_stamp=()
[ "$KBLN_SIGN_TIMESTAMP_URL" = none ] || time_stamp=(-ts "$KBLN_SIGN_TIMESTAMP_URL")

for file in "$@"; do
    # Signed in a folder beside the file (osslsigncode writes a new file
    # only) and renamed over it: a failed signing leaves the file as it was.
    folder=$(mktemp -d "$file.signing.XXXXXX")
    log=$(osslsigncode sign -pkcs12 "$KBLN_SIGN_PKCS12" -readpass "$KBLN_SIGN_PASSWORD_FILE" -h sha256 \
        -n "КБ-ЛН 04" "${time_stamp[@]}" -in "$file" -out "$folder/signed" 2>&1) \
        || { rm -rf "$folder"; fail "$file: $log"; }
    chmod --reference="$file" "$folder/signed"
    mv "$folder/signed" "$file"
    rmdir "$folder"
    say "signed $(basename "$file")${time_stamp[*]:+ with a time stamp from $KBLN_SIGN_TIMESTAMP_URL}"
done
