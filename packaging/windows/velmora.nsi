; velmora-setup.exe: installs velmora.exe for every user of the machine, with a
; Start-menu entry and an uninstaller in Add/Remove Programs. Built by CMake
; (packaging/windows/CMakeLists.txt, target velmora_setup):
;
;   makensis -DVERSION=0.1.0 -DPROGRAM=path\to\velmora.exe
;            -DSKIN=path\to\velmora-skin.dll -DOUTFILE=velmora-setup.exe velmora.nsi
;
; Silent: velmora-setup.exe /S [/D=C:\Folder]; uninstall.exe /S [/REMOVESETTINGS].
; The skinning library is installed beside the program, hidden, as the program
; would write it itself: a user who is not an administrator cannot write into
; Program Files, and without the library the program does not start.
; The uninstaller removes the program, the skinning library (hidden), its
; logon entry and its shortcut; the user's settings
; (%APPDATA%\Velmora\delp.ini) only when the user ticks them, or with
; /REMOVESETTINGS.

!ifndef VERSION | PROGRAM | SKIN | OUTFILE
  !error "velmora.nsi needs -DVERSION, -DPROGRAM, -DSKIN and -DOUTFILE"
!endif

Unicode true
; A 64-bit installer for the 64-bit program: it sees the 64-bit Program Files
; and registry without redirection.
Target amd64-unicode
SetCompressor /SOLID lzma

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define PRODUCT "Velmora"
!define PUBLISHER "Velmora"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora"
; The logon entry the program writes (platform/windows/registry_autostart.cpp):
; a value named by the program file's name.
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "velmora.exe"
; Where the program keeps its settings (platform/windows/windows_file_places.cpp).
!define SETTINGS_FOLDER "$APPDATA\Velmora"
!define SETTINGS_FILE "delp.ini"
; The skinning library, hidden beside the program (winskin/).
!define SKIN_LIBRARY "velmora-skin.dll"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
RequestExecutionLevel admin
ShowInstDetails nevershow
ShowUninstDetails nevershow
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

LangString ProgramSection ${LANG_SIMPCHINESE} "Velmora 程序"
LangString ProgramSection ${LANG_ENGLISH} "Velmora program"
LangString SettingsSection ${LANG_SIMPCHINESE} "我的设置"
LangString SettingsSection ${LANG_ENGLISH} "My settings"
LangString SettingsDescription ${LANG_SIMPCHINESE} "同时删除保存的设置 (${SETTINGS_FOLDER}\${SETTINGS_FILE})"
LangString SettingsDescription ${LANG_ENGLISH} "Also delete the saved settings (${SETTINGS_FOLDER}\${SETTINGS_FILE})"

Section "Velmora"
  SectionIn RO
  SetRegView 64
  SetOutPath "$INSTDIR"
  File "/oname=velmora.exe" "${PROGRAM}"
  ; A hidden file left by an earlier run is replaced with this version's.
  SetFileAttributes "$INSTDIR\${SKIN_LIBRARY}" NORMAL
  File "/oname=${SKIN_LIBRARY}" "${SKIN}"
  SetFileAttributes "$INSTDIR\${SKIN_LIBRARY}" HIDDEN
  WriteUninstaller "$INSTDIR\uninstall.exe"

  SetShellVarContext all
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\velmora.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\velmora.exe$\""
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\uninstall.exe$\""
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\uninstall.exe$\" /S"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "un.$(ProgramSection)" UnProgram
  SectionIn RO
  SetRegView 64
  Delete "$INSTDIR\velmora.exe"
  ; Hidden, and perhaps read-only: plain first, so that Delete may remove it.
  SetFileAttributes "$INSTDIR\${SKIN_LIBRARY}" NORMAL
  Delete "$INSTDIR\${SKIN_LIBRARY}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"

  ; The logon entry: the user's, and an older installation's for the machine
  ; in either registry view.
  DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  DeleteRegValue HKLM "${RUN_KEY}" "${RUN_VALUE}"
  SetRegView 32
  DeleteRegValue HKLM "${RUN_KEY}" "${RUN_VALUE}"
  SetRegView 64

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

Section /o "un.$(SettingsSection)" UnSettings
  SetShellVarContext current
  Delete "${SETTINGS_FOLDER}\${SETTINGS_FILE}"
  ; The folder only when nothing else is left in it.
  RMDir "${SETTINGS_FOLDER}"
SectionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${UnSettings} $(SettingsDescription)
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END

Function .onInit
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
  ; /REMOVESETTINGS ticks the settings, for a silent uninstall.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVESETTINGS" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${UnSettings} ${SF_SELECTED}
  ${EndIf}
FunctionEnd
