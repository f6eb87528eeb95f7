# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the Windows programs with Debian's mingw-w64 (the posix thread
# model, which std::thread needs): apt-get install g++-mingw-w64-x86-64-posix.
#   cmake -S . -B build-mingw -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KBLN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KBLN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KBLN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KBLN_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KBLN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs carry the compiler's runtime inside, so that they run on their
# own without the mingw DLLs beside them (and under Wine without a DLL path).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test discovery and build steps that run a built program go through Wine.
find_program(KBLN_WINE NAMES wine wine64)
if(KBLN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KBLN_WINE})
endif()
