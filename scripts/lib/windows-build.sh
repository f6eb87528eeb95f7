# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash disable=SC2154 # source_dir and qt_build are the sourcing script's
# The builds that scripts/test-windows.sh and scripts/package-windows.sh share,
# sourced by both once they have set source_dir and qt_build and defined say
# and fail: the Linux programs they take, the Windows cross-build against
# scripts/build-qt-windows.sh's Qt, and the compiler's runtime DLLs.

# The Linux target that makes a file of the build's bin folder.
linux_target() {
    case $1 in
        _DEMO.krn) echo kbln04-demo-settings ;;
        *) echo "$1" ;;
    esac
}

# use_linux_build FILE...: linux_bin, the bin folder of a Linux build holding
# FILE...: KBLN_LINUX_BUILD's as it is, else a Release build in build-win-linux
# that makes them.
use_linux_build() {
    local file targets=()
    if [ -n "${KBLN_LINUX_BUILD:-}" ]; then
        linux_bin=$KBLN_LINUX_BUILD/bin
        for file in "$@"; do
            [ -e "$linux_bin/$file" ] || fail "$linux_bin holds no $file"
        done
        return
    fi
    for file in "$@"; do targets+=("$(linux_target "$file")"); done
    say "building the Linux $* in $source_dir/build-win-linux"
    cmake -S "$source_dir" -B "$source_dir/build-win-linux" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DKBLN_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build "$source_dir/build-win-linux" --target "${targets[@]}" >/dev/null
    linux_bin=$source_dir/build-win-linux/bin
}

# cross_build TARGET...: qt_prefix, a Qt for Windows built from Debian's source
# into a cache folder (minutes the first time, reused after), and TARGET...
# cross-built against it in qt_build; the build's log stays there.
cross_build() {
    local log
    log=$qt_build/$(basename "$0" .sh)-build.log
    qt_prefix=$("$source_dir/scripts/build-qt-windows.sh") || fail "building Qt for Windows"
    say "cross-building $* in $qt_build against $qt_prefix"
    cmake -S "$source_dir" -B "$qt_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
        -DKBLN_BUILD_SIM=OFF -DKBLN_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build "$qt_build" --target "$@" >"$log" 2>&1 \
        || { grep -E '^FAILED|error' "$log" | head -20 >&2; fail "the cross-build"; }
}

# runtime_dll_folder DLL: the folder of the compiler's runtime DLL.
runtime_dll_folder() {
    dirname "$(readlink -f "$(x86_64-w64-mingw32-g++-posix -print-file-name="$1")")"
}

# The compiler's runtime that every cross-built program loads.
runtime_dll_folders() {
    runtime_dll_folder libstdc++-6.dll
    runtime_dll_folder libwinpthread-1.dll
}

# Qt's dialog texts in Russian: the host's catalogue, the same on every system.
qt_russian_catalogue() {
    local qm
    qm=$(dpkg -L qt6-translations-l10n 2>/dev/null | grep -m1 '/qtbase_ru\.qm$' || true)
    [ -n "$qm" ] || qm=/usr/share/qt6/translations/qtbase_ru.qm
    [ -f "$qm" ] || fail "qtbase_ru.qm is missing: apt-get install qt6-translations-l10n"
    echo "$qm"
}
