# SPDX-License-Identifier: GPL-3.0-or-later
# The install folder on the user's own PATH (the value Path of
# HKCU\Environment), so that kbln04ctl runs in every console started after the
# install, and off it again when the program is uninstalled; the user's other
# entries stay as they were.
#
# An NSIS string holds at most NSIS_MAX_STRLEN characters (1024 in Debian's
# nsis), and a longer registry value does not read at all: a PATH that does
# not fit one string, with the folder added, is left as it is, and the
# installer says so in its details (the Start menu's console entry still
# starts kbln04ctl in its folder). Writing back what a string cut short would
# lose the user's entries.
#
# Include once; call AddInstDirToUserPath in a section of the installer and
# un.RemoveInstDirFromUserPath in the uninstaller's.

!include "LogicLib.nsh"
!include "WinMessages.nsh"

!define USER_ENVIRONMENT "Environment"
# The longest PATH and folder, added up, that make one string with the ";" between.
!define /math USER_PATH_ROOM ${NSIS_MAX_STRLEN} - 2

Var UserPath           # the PATH as read
Var UserPathKept       # its entries but the install folder, joined again
Var UserPathDropped    # how many entries named the install folder
Var UserPathRest       # what is still to be split
Var UserPathEntry
Var UserPathAt
Var UserPathChar

# Tells the running programs (Explorer, for the consoles it starts) that the
# environment changed.
!macro TellEnvironmentChanged
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
!macroend

!macro USER_PATH_FUNCTIONS un
# $UserPath the user's PATH, "" when there is none; the error flag when there
# is one that no NSIS string holds.
Function ${un}ReadUserPath
  ClearErrors
  ReadRegStr $UserPath HKCU "${USER_ENVIRONMENT}" "Path"
  ${IfNot} ${Errors}
    Return
  ${EndIf}
  # Not read: missing, or too long (or not text). Only a missing one is empty.
  StrCpy $UserPathAt 0
  ${Do}
    ClearErrors
    EnumRegValue $UserPathEntry HKCU "${USER_ENVIRONMENT}" $UserPathAt
    ${If} ${Errors}
    ${OrIf} $UserPathEntry == ""
      StrCpy $UserPath ""
      ClearErrors
      Return
    ${EndIf}
    ${If} $UserPathEntry == "Path"  # (LogicLib's == ignores case, as the registry does)
      SetErrors
      Return
    ${EndIf}
    IntOp $UserPathAt $UserPathAt + 1
  ${Loop}
FunctionEnd

# $UserPathKept the entries of $UserPath but those naming $INSTDIR (with or
# without a closing backslash, in any case), in their order;
# $UserPathDropped how many were left out.
Function ${un}WithoutInstDir
  StrCpy $UserPathKept ""
  StrCpy $UserPathDropped 0
  StrCpy $UserPathRest $UserPath
  ${DoUntil} $UserPathRest == ""
    StrCpy $UserPathAt 0
    ${Do}
      StrCpy $UserPathChar $UserPathRest 1 $UserPathAt
      ${If} $UserPathChar == ";"
      ${OrIf} $UserPathChar == ""
        ${ExitDo}
      ${EndIf}
      IntOp $UserPathAt $UserPathAt + 1
    ${Loop}
    StrCpy $UserPathEntry $UserPathRest $UserPathAt
    IntOp $UserPathAt $UserPathAt + 1
    StrCpy $UserPathRest $UserPathRest "" $UserPathAt
    StrCpy $UserPathChar $UserPathEntry 1 -1
    ${If} $UserPathChar == "\"
      StrCpy $UserPathChar $UserPathEntry -1
    ${Else}
      StrCpy $UserPathChar $UserPathEntry
    ${EndIf}
    ${If} $UserPathChar == $INSTDIR
      IntOp $UserPathDropped $UserPathDropped + 1
    ${ElseIf} $UserPathKept == ""
      StrCpy $UserPathKept $UserPathEntry
    ${Else}
      StrCpy $UserPathKept "$UserPathKept;$UserPathEntry"
    ${EndIf}
  ${Loop}
FunctionEnd
!macroend

!insertmacro USER_PATH_FUNCTIONS ""
!insertmacro USER_PATH_FUNCTIONS "un."

Function AddInstDirToUserPath
  Call ReadUserPath
  ${If} ${Errors}
    DetailPrint "PATH пользователя длиннее ${NSIS_MAX_STRLEN} знаков и остаётся как есть: $INSTDIR в него не добавлена."
    Return
  ${EndIf}
  Call WithoutInstDir
  ${If} $UserPathDropped > 0
    Return  # there already
  ${EndIf}
  # Measured apart: a string joined past the limit is cut short.
  StrLen $UserPathAt $UserPath
  StrLen $UserPathEntry $INSTDIR
  IntOp $UserPathAt $UserPathAt + $UserPathEntry
  ${If} $UserPathAt > ${USER_PATH_ROOM}
    DetailPrint "PATH пользователя вместе с $INSTDIR длиннее ${NSIS_MAX_STRLEN} знаков и остаётся как есть."
    Return
  ${EndIf}
  # A PATH that ends with its separator keeps one.
  StrCpy $UserPathChar $UserPath 1 -1
  ${If} $UserPath == ""
  ${OrIf} $UserPathChar == ";"
    StrCpy $UserPath "$UserPath$INSTDIR"
  ${Else}
    StrCpy $UserPath "$UserPath;$INSTDIR"
  ${EndIf}
  # Expandable, as Windows keeps the user's PATH: entries like %USERPROFILE%\bin go on working.
  WriteRegExpandStr HKCU "${USER_ENVIRONMENT}" "Path" $UserPath
  !insertmacro TellEnvironmentChanged
  DetailPrint "PATH пользователя: добавлена $INSTDIR"
FunctionEnd

Function un.RemoveInstDirFromUserPath
  Call un.ReadUserPath
  ${If} ${Errors}
    Return  # too long to have been added to, and to be written back whole
  ${EndIf}
  Call un.WithoutInstDir
  ${If} $UserPathDropped == 0
    Return
  ${EndIf}
  ${If} $UserPathKept == ""
    DeleteRegValue HKCU "${USER_ENVIRONMENT}" "Path"
  ${Else}
    WriteRegExpandStr HKCU "${USER_ENVIRONMENT}" "Path" $UserPathKept
  ${EndIf}
  !insertmacro TellEnvironmentChanged
FunctionEnd
