# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack on the staged files before it packs them: drops the sections
# that only name the compiler (.comment, .note), as Debian's dh_strip does,
# after CPACK_STRIP_FILES has taken the symbols.
find_program(KBLN_STRIP strip REQUIRED)
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${KBLN_STRIP} --remove-section=.comment --remove-section=.note ${program}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
