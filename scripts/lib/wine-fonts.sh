# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# The fonts a Wine prefix of the Windows checks gets, sourced by
# scripts/test-windows.sh and scripts/wine-shots.sh. Qt's windows platform
# draws every text in the system's message font (the non-client metrics),
# Segoe UI 9 pt on Windows 10 and 11. A fresh prefix has no such font: Wine
# names "MS Shell Dlg" 8.25 pt, which no file backs, and Qt falls back to the
# first family it lists (URW's C059, a serif). Wine's own Tahoma has no
# hinting and asks for black and white up to 16 pixels: its Cyrillic comes
# out unevenly spaced there, and its bitmaps at 15 and 16 pixels are broken.
# So the prefix gets Windows' metrics with stand-ins from Debian: "Segoe UI"
# 9 pt for every system font, drawn in Open Sans (no metric-compatible Segoe
# UI is packaged; Open Sans is a humanist sans of about its line height),
# Liberation for Arial, Times New Roman and Courier New (metric-compatible),
# and Wine's Tahoma for Wine's own dialogs ("MS Shell Dlg").
wine_font_files=(
    /usr/share/wine/fonts/tahoma.ttf
    /usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf
    /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf
    /usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf
    /usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf
)

# have_wine_fonts: whether every font the prefix takes is installed
# (fonts-wine, fonts-open-sans, fonts-liberation).
have_wine_fonts() {
    local file
    for file in "${wine_font_files[@]}"; do [ -f "$file" ] || return 1; done
}

# logfont_hex FACE PIXELS: a regular LOGFONTW of FACE, PIXELS high (negative:
# the character height), as the hex digits of a REG_BINARY value.
logfont_hex() {
    local face=$1 pixels=$2 hex name
    hex=$(printf '%08x' $((pixels & 0xffffffff)))
    hex=${hex:6:2}${hex:4:2}${hex:2:2}${hex:0:2}  # little-endian
    hex+=000000000000000000000000  # width, escapement, orientation
    hex+=90010000                  # weight 400
    hex+=0000000100000000          # not italic, underlined or struck out; DEFAULT_CHARSET
    name=$(printf '%s' "$face" | iconv -t UTF-16LE | od -An -v -tx1 | tr -d ' \n')
    while [ ${#name} -lt 128 ]; do name+=00; done  # 32 characters
    echo "$hex$name"
}

# give_wine_fonts: the prefix WINEPREFIX, its server running, gets the fonts
# above; a program started after reads them.
give_wine_fonts() {
    local family stand_in metric
    cp /usr/share/wine/fonts/tahoma*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" || return 1
    while IFS='=' read -r family stand_in; do
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$family" /d "$stand_in" /f </dev/null >/dev/null 2>&1 || return 1
    done <<'EOF'
Segoe UI=Open Sans
Arial=Liberation Sans
Times New Roman=Liberation Serif
Courier New=Liberation Mono
EOF
    # 9 pt at 96 dots an inch: 12 pixels.
    for metric in CaptionFont SmCaptionFont MenuFont StatusFont MessageFont IconFont; do
        wine reg add 'HKCU\Control Panel\Desktop\WindowMetrics' /v "$metric" /t REG_BINARY \
            /d "$(logfont_hex 'Segoe UI' -12)" /f >/dev/null 2>&1 || return 1
    done
}
