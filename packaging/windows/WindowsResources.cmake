# SPDX-License-Identifier: GPL-3.0-or-later
# What Windows shows of a program before it runs: the version information of
# its Properties tab, the icon of its shortcuts, taskbar button and windows,
# and the manifest that tells Windows how to start it. Each program has an .rc
# file of its own (its description and file name) that includes
# ProgramResources.rc; the icon is made here from packaging/kbln04.svg, the
# version and the copyright (KBLN_COPYRIGHT) are the project's.

enable_language(RC)
set(KBLN_RESOURCE_DIR ${CMAKE_BINARY_DIR}/generated/windows)

# The version as Windows keeps it, four numbers, the missing ones 0.
foreach(part MAJOR MINOR PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    set(KBLN_VERSION_${part} 0)
  else()
    set(KBLN_VERSION_${part} ${PROJECT_VERSION_${part}})
  endif()
endforeach()
set(KBLN_VERSION_FOUR ${KBLN_VERSION_MAJOR}.${KBLN_VERSION_MINOR}.${KBLN_VERSION_PATCH}.${KBLN_VERSION_TWEAK})
# The publisher: the copyright's holder, without the year.
string(REGEX REPLACE "^[0-9, -]+ " "" KBLN_PUBLISHER "${KBLN_COPYRIGHT}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/ResourceVersion.h.in ${KBLN_RESOURCE_DIR}/ResourceVersion.h @ONLY)

# The icon in the sizes Windows asks for (the list, the shortcuts, the
# Properties tab, large icons), each drawn from the SVG at its own size.
find_program(KBLN_RSVG_CONVERT rsvg-convert REQUIRED)  # librsvg2-bin
find_program(KBLN_ICOTOOL icotool REQUIRED)            # icoutils
set(KBLN_ICON ${KBLN_RESOURCE_DIR}/kbln04.ico)
set(KBLN_ICON_PICTURES)
foreach(size 16 20 24 32 40 48 64 256)
  set(picture ${KBLN_RESOURCE_DIR}/icon-${size}.png)
  add_custom_command(OUTPUT ${picture}
    COMMAND ${KBLN_RSVG_CONVERT} -w ${size} -h ${size} -o ${picture} ${PROJECT_SOURCE_DIR}/packaging/kbln04.svg
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/kbln04.svg)
  list(APPEND KBLN_ICON_PICTURES ${picture})
endforeach()
# The largest size stored as PNG, as Windows keeps it; the others as bitmaps.
list(POP_BACK KBLN_ICON_PICTURES KBLN_ICON_LARGEST)
add_custom_command(OUTPUT ${KBLN_ICON}
  COMMAND ${KBLN_ICOTOOL} --create --output=${KBLN_ICON} ${KBLN_ICON_PICTURES} --raw=${KBLN_ICON_LARGEST}
  DEPENDS ${KBLN_ICON_PICTURES} ${KBLN_ICON_LARGEST})
add_custom_target(kbln04-windows-icon DEPENDS ${KBLN_ICON})

# kbln_windows_resources(TARGET RC_FILE): TARGET gets the resources of
# RC_FILE (beside the caller's CMakeLists.txt) with the icon and a manifest
# of its own.
function(kbln_windows_resources target rc_file)
  set(KBLN_PROGRAM ${target})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest.in
                 ${KBLN_RESOURCE_DIR}/${target}.manifest @ONLY)
  target_sources(${target} PRIVATE ${rc_file})
  target_include_directories(${target} PRIVATE ${KBLN_RESOURCE_DIR} ${PROJECT_SOURCE_DIR}/packaging/windows)
  set_source_files_properties(${rc_file} PROPERTIES OBJECT_DEPENDS
    "${KBLN_ICON};${KBLN_RESOURCE_DIR}/${target}.manifest;${KBLN_RESOURCE_DIR}/ResourceVersion.h;${PROJECT_SOURCE_DIR}/packaging/windows/ProgramResources.rc")
  add_dependencies(${target} kbln04-windows-icon)
endfunction()
