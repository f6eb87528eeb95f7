#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Covers scripts/sign-windows.sh and the uninstaller's signing in
# packaging/kbln04.nsi. With a throw-away code signing certificate and a
# throw-away time stamp authority on the loopback (made here by openssl), the
# installer made from packaging/kbln04.nsi and its uninstaller are signed and
# pass `osslsigncode verify`, with a time stamp and without one; a wrong
# password or a missing setting leaves the file as it was. Skipped, saying
# so, where osslsigncode, openssl or makensis is not installed.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
say() { echo "windows-signing-test: $*"; }
fail() { say "FAILED: $*"; exit 1; }
for tool in osslsigncode openssl makensis python3; do
    command -v "$tool" >/dev/null || { say "SKIPPED: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
server=
cleanup() {
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The throw-away certificates: a code signer in a PKCS#12 file with its
# password in a file, as the project's own is given, and a time stamp authority.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=kbln04 throw-away signer" \
    -addext "extendedKeyUsage=codeSigning" -addext "keyUsage=critical,digitalSignature" \
    -keyout "$work/signer.key" -out "$work/signer.pem" 2>/dev/null
echo "throw-away password" >"$work/password"
openssl pkcs12 -export -inkey "$work/signer.key" -in "$work/signer.pem" -passout "file:$work/password" \
    -out "$work/signer.p12"
mkdir "$work/tsa"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=kbln04 throw-away time stamps" \
    -addext "extendedKeyUsage=critical,timeStamping" -addext "keyUsage=critical,digitalSignature" \
    -keyout "$work/tsa/tsa.key" -out "$work/tsa/tsa.pem" 2>/dev/null
python3 "$source_dir/tests/packaging/time_stamp_server.py" "$work/tsa" >"$work/tsa/url" 2>"$work/tsa/log" &
server=$!
for _ in $(seq 50); do [ -s "$work/tsa/url" ] && break; sleep 0.1; done
[ -s "$work/tsa/url" ] || fail "the time stamp server did not start: $(cat "$work/tsa/log")"

export KBLN_SIGN_PKCS12=$work/signer.p12 KBLN_SIGN_PASSWORD_FILE=$work/password
KBLN_SIGN_TIMESTAMP_URL=$(cat "$work/tsa/url")
export KBLN_SIGN_TIMESTAMP_URL

# The installer of packaging/kbln04.nsi around one file, its uninstaller
# signed through SIGN and kept aside for the check.
build=$work/build
setup=$work/kbln04-1.2-setup.exe
mkdir -p "$build/stage"
echo "a file to install" >"$build/stage/readme.txt"
# shellcheck disable=SC2016  # $INSTDIR is NSIS's
printf '  SetOutPath "$INSTDIR"\n  File "%s"\n' "$build/stage/readme.txt" >"$build/install-files.nsh"
# shellcheck disable=SC2016
printf '  Delete "$INSTDIR\\readme.txt"\n' >"$build/uninstall-files.nsh"
cat >"$work/sign-and-keep.sh" <<EOF
#!/bin/sh
"$source_dir/scripts/sign-windows.sh" "\$1" && cp "\$1" "$work/uninstaller.exe"
EOF
chmod +x "$work/sign-and-keep.sh"
sed -e "s|@VERSION@|1.2|g" -e "s|@VERSION_FOUR@|1.2.0.0|g" -e "s|@GUIDE@|readme.txt|g" \
    -e "s|@BUILD@|$build|g" -e "s|@SOURCE@|$source_dir|g" -e "s|@OUTFILE@|$setup|g" \
    -e "s|@ICON@|/usr/share/nsis/Contrib/Graphics/Icons/modern-install.ico|g" \
    -e "s|@LICENCE@|$source_dir/COPYING|g" -e "s|@SIZE_KB@|1|g" \
    -e "s|@PUBLISHER@|kbln04 developers|g" -e "s|@COPYRIGHT@|2026 kbln04 developers|g" \
    "$source_dir/packaging/kbln04.nsi" >"$build/kbln04.nsi"
grep -q '@[A-Z_]*@' "$build/kbln04.nsi" && fail "packaging/kbln04.nsi has a field this test does not fill: $(grep -o '@[A-Z_]*@' "$build/kbln04.nsi" | sort -u)"
makensis -V2 -INPUTCHARSET UTF8 "-DSIGN=$work/sign-and-keep.sh" "$build/kbln04.nsi" >"$work/makensis.log" 2>&1 \
    || { cat "$work/makensis.log"; fail "makensis"; }
[ -f "$work/uninstaller.exe" ] || fail "makensis did not sign the uninstaller: $(cat "$work/makensis.log")"

# verify FILE: osslsigncode's report, which must say the signature holds.
verify() {
    osslsigncode verify -CAfile "$work/signer.pem" -TSA-CAfile "$work/tsa/tsa.pem" -in "$1" >"$work/verify.log" 2>&1 \
        || { cat "$work/verify.log"; fail "osslsigncode verify $(basename "$1")"; }
    grep -q '^Signature verification: ok' "$work/verify.log" || { cat "$work/verify.log"; fail "$(basename "$1") is not signed"; }
}
verify "$work/uninstaller.exe"
grep -q '^Timestamp Server Signature verification: ok' "$work/verify.log" || fail "the uninstaller has no time stamp"
say "the uninstaller, signed while makensis made the installer: signature and time stamp verified"

cp "$setup" "$work/unsigned.exe"
# Refusals first, each leaving the installer as it was.
refused() {
    local expected=$1
    shift
    if env "$@" "$source_dir/scripts/sign-windows.sh" "$setup" >"$work/refusal.log" 2>&1; then
        fail "signed with $*"
    fi
    grep -q "$expected" "$work/refusal.log" || fail "with $*, not '$expected': $(cat "$work/refusal.log")"
    cmp -s "$setup" "$work/unsigned.exe" || fail "a refused signing changed the installer ($*)"
    [ -z "$(find "$work" -maxdepth 1 -name "$(basename "$setup").signing.*")" ] || fail "a refused signing left its folder ($*)"
}
echo "not the password" >"$work/wrong-password"
refused "FAILED: .*setup.exe" KBLN_SIGN_PASSWORD_FILE="$work/wrong-password"
refused "KBLN_SIGN_TIMESTAMP_URL is not set" -u KBLN_SIGN_TIMESTAMP_URL
refused "cannot read the certificate" KBLN_SIGN_PKCS12="$work/no-such.p12"
say "a wrong password, no time stamp setting, a missing certificate: refused, the installer as it was"

"$source_dir/scripts/sign-windows.sh" "$setup" 2>"$work/sign.log" || fail "signing: $(cat "$work/sign.log")"
verify "$setup"
grep -q '^Timestamp Server Signature verification: ok' "$work/verify.log" || fail "the installer has no time stamp"
say "the installer: signature and time stamp verified"

cp "$work/unsigned.exe" "$setup"
KBLN_SIGN_TIMESTAMP_URL=none "$source_dir/scripts/sign-windows.sh" "$setup" 2>"$work/sign.log" \
    || fail "signing without a time stamp: $(cat "$work/sign.log")"
verify "$setup"
grep -q '^Timestamp is not available' "$work/verify.log" || fail "a time stamp without a server: $(cat "$work/verify.log")"
say "the installer signed without a time stamp (KBLN_SIGN_TIMESTAMP_URL=none): signature verified"
say "passed"
