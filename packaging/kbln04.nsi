# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows installer of kbln04, filled in by scripts/package-windows.sh
# (@VERSION@, @VERSION_FOUR@, @GUIDE@, @BUILD@, @OUTFILE@, @ICON@, @LICENCE@,
# @SIZE_KB@, @PUBLISHER@, @COPYRIGHT@ and the file lists it writes). It
# installs for the current user, into the user's own programs folder, without
# asking for an administrator, and puts that folder on the user's PATH for
# kbln04ctl.
# The programs are 64-bit, and so is the installer: Wine without its 32-bit
# part runs it too. With SIGN defined (makensis -DSIGN=COMMAND), COMMAND signs
# the uninstaller before it goes into the installer.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
# Sharp on a screen of any scale.
ManifestDPIAware true
!ifdef SIGN
!uninstfinalize '"${SIGN}" "%1"'
!endif

!define PRODUCT "kbln04"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define START_MENU "$SMPROGRAMS\КБ-ЛН 04"

Name "КБ-ЛН 04 @VERSION@"
OutFile "@OUTFILE@"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "Software\${PRODUCT}" "InstallDir"
ShowInstDetails show

!include "MUI2.nsh"
!include "@SOURCE@/packaging/windows/UserPath.nsh"
!define MUI_ICON "@ICON@"
!define MUI_UNICON "@ICON@"
# The GPL asks nothing of whoever installs or runs the program: the page
# shows it and goes on, with no agreement to accept.
!define MUI_PAGE_HEADER_TEXT "Лицензия"
!define MUI_PAGE_HEADER_SUBTEXT "КБ-ЛН 04 — свободная программа: GNU GPL версии 3 или более поздней."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Принимать лицензию для установки и работы не нужно: она говорит, как программу можно распространять и изменять. Программа поставляется БЕЗ КАКИХ-ЛИБО ГАРАНТИЙ. Её текст будет и в папке программы: COPYING.txt."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "@LICENCE@"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

# The installer's own Properties tab.
VIProductVersion "@VERSION_FOUR@"
VIFileVersion "@VERSION_FOUR@"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "КБ-ЛН 04"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "@VERSION@"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "@VERSION@"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка КБ-ЛН 04"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "CompanyName" "@PUBLISHER@"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" "© @COPYRIGHT@. GPL-3.0-or-later"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "OriginalFilename" "kbln04-@VERSION@-setup.exe"

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "kbln04"
!include "@BUILD@/install-files.nsh"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "${START_MENU}"
  CreateShortcut "${START_MENU}\Юстировка КБ-ЛН 04.lnk" "$INSTDIR\kbln04.exe"
  CreateShortcut "${START_MENU}\Руководство по юстировке.lnk" "$INSTDIR\help\@GUIDE@"
  # A console in the program's folder, where kbln04ctl runs whatever the PATH.
  CreateShortcut "${START_MENU}\Командная строка КБ-ЛН 04.lnk" "$SYSDIR\cmd.exe" "/k kbln04ctl --help" \
    "$INSTDIR\kbln04ctl.exe"
  CreateShortcut "${START_MENU}\Удалить КБ-ЛН 04.lnk" "$INSTDIR\uninstall.exe"
  Call AddInstDirToUserPath
  WriteRegStr HKCU "Software\${PRODUCT}" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "КБ-ЛН 04: юстировка и обслуживание регистратора"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "@VERSION@"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kbln04.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "@PUBLISHER@"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" @SIZE_KB@
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

# Only the files this installer put there: the engineer's own files in the
# folder stay, and the folder with them.
Section "Uninstall"
!include "@BUILD@/uninstall-files.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "${START_MENU}\Юстировка КБ-ЛН 04.lnk"
  Delete "${START_MENU}\Руководство по юстировке.lnk"
  Delete "${START_MENU}\Командная строка КБ-ЛН 04.lnk"
  Delete "${START_MENU}\Удалить КБ-ЛН 04.lnk"
  RMDir "${START_MENU}"
  Call un.RemoveInstDirFromUserPath
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\${PRODUCT}"
SectionEnd
