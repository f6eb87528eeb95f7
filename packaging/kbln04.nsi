# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows installer of kbln04, filled in by scripts/package-windows.sh
# (@VERSION@, @GUIDE@, @BUILD@, @OUTFILE@ and the file lists it writes).
# It installs for the current user, into the user's own programs folder,
# without asking for an administrator.
# The programs are 64-bit, and so is the installer: Wine without its 32-bit
# part runs it too.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define PRODUCT "kbln04"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define START_MENU "$SMPROGRAMS\КБ-ЛН 04"

Name "КБ-ЛН 04 @VERSION@"
OutFile "@OUTFILE@"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "Software\${PRODUCT}" "InstallDir"
ShowInstDetails show

!include "MUI2.nsh"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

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
  CreateShortcut "${START_MENU}\Удалить КБ-ЛН 04.lnk" "$INSTDIR\uninstall.exe"
  WriteRegStr HKCU "Software\${PRODUCT}" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "КБ-ЛН 04: юстировка и обслуживание регистратора"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "@VERSION@"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kbln04.exe"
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
  Delete "${START_MENU}\Удалить КБ-ЛН 04.lnk"
  RMDir "${START_MENU}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\${PRODUCT}"
SectionEnd
