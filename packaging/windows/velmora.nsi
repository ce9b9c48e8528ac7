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
;
; A running copy of the program holds its files: both first ask it to end
; (telling the user, who may refuse), and wait for it. What cannot be replaced
; or removed is told, and the exit code says so: 0 done, 1 the user refused,
; 2 failed. The uninstaller copies itself elsewhere and returns at once; run it
; as `uninstall.exe /S _?=<folder>` from a copy to wait for its exit code.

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
; The program's main window, and the message that asks it to end at once
; (winui/main_window.cpp).
!define WINDOW_CLASS "VelmoraMainWindow"
!define QUIT_MESSAGE "Velmora.QuitForSetup"
; How long a running copy may take to end.
!define QUIT_WAIT_MS 15000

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
LangString RunningCopy ${LANG_SIMPCHINESE} "Velmora 正在运行。继续将关闭它，它已启动的任务也随之取消。$\r$\n$\r$\n点“确定”关闭 Velmora 并继续，点“取消”不做任何改动。"
LangString RunningCopy ${LANG_ENGLISH} "Velmora is running. Going on closes it, and the task it has started is cancelled with it.$\r$\n$\r$\nClick OK to close Velmora and go on, Cancel to change nothing."
LangString StillRunning ${LANG_SIMPCHINESE} "Velmora 没有退出，无法继续。请先退出 Velmora，再试一次。"
LangString StillRunning ${LANG_ENGLISH} "Velmora did not close, so nothing was changed. Close Velmora and try again."
LangString NotInstalled ${LANG_SIMPCHINESE} "无法写入 $INSTDIR 中的文件，安装没有完成。"
LangString NotInstalled ${LANG_ENGLISH} "The files in $INSTDIR could not be written: the installation did not complete."
LangString NotRemoved ${LANG_SIMPCHINESE} "无法删除 $INSTDIR 中的文件，卸载没有完成。"
LangString NotRemoved ${LANG_ENGLISH} "The files in $INSTDIR could not be removed: the removal did not complete."

; Asks a running copy of the program to end, after telling the user, and waits
; for it. The user's refusal ends the setup with exit code 1, changing nothing;
; a copy that does not end, with exit code 2. Silent: goes ahead without asking.
!macro CLOSE_RUNNING_COPY un
Function ${un}CloseRunningCopy
  FindWindow $0 "${WINDOW_CLASS}"
  ${If} $0 = 0
    Return
  ${EndIf}
  MessageBox MB_OKCANCEL|MB_ICONEXCLAMATION "$(RunningCopy)" /SD IDOK IDOK close
  SetErrorLevel 1
  Quit
close:
  System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r1)'
  ; SYNCHRONIZE: enough to wait for it.
  System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r1) p .r2'
  System::Call 'user32::RegisterWindowMessageW(w "${QUIT_MESSAGE}") i .r3'
  System::Call 'user32::PostMessageW(p r0, i r3, p 0, p 0)'
  ${If} $2 P<> 0
    System::Call 'kernel32::WaitForSingleObject(p r2, i ${QUIT_WAIT_MS}) i .r4'
    System::Call 'kernel32::CloseHandle(p r2)'
  ${Else}
    ; Not ours to open: wait for its window to go.
    StrCpy $4 0
    ${Do}
      Sleep 250
      IntOp $4 $4 + 250
      FindWindow $0 "${WINDOW_CLASS}"
      ${IfThen} $4 >= ${QUIT_WAIT_MS} ${|} ${ExitDo} ${|}
    ${LoopUntil} $0 = 0
  ${EndIf}
  FindWindow $0 "${WINDOW_CLASS}"
  ${If} $0 <> 0
    MessageBox MB_OK|MB_ICONSTOP "$(StillRunning)" /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
FunctionEnd
!macroend
!insertmacro CLOSE_RUNNING_COPY ""
!insertmacro CLOSE_RUNNING_COPY "un."

; Tells that the program's files could not all be written, and ends the
; installation there.
Function NotInstalled
  MessageBox MB_OK|MB_ICONSTOP "$(NotInstalled)" /SD IDOK
  SetErrorLevel 2
  Abort
FunctionEnd

Section "Velmora"
  SectionIn RO
  SetRegView 64
  Call CloseRunningCopy
  SetOutPath "$INSTDIR"
  ; A file that cannot be written is told, never skipped in silence nor left to
  ; Windows' own retry box; the program first, so that a copy that still runs
  ; (one that could not be asked to end) keeps its library too.
  SetOverwrite try
  ClearErrors
  File "/oname=velmora.exe" "${PROGRAM}"
  ${If} ${Errors}
    Call NotInstalled
  ${EndIf}
  ; A hidden file left by an earlier run is replaced with this version's (when
  ; there is none, there are no attributes to change either).
  SetFileAttributes "$INSTDIR\${SKIN_LIBRARY}" NORMAL
  ClearErrors
  File "/oname=${SKIN_LIBRARY}" "${SKIN}"
  SetFileAttributes "$INSTDIR\${SKIN_LIBRARY}" HIDDEN
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ${If} ${Errors}
    Call NotInstalled
  ${EndIf}
  SetOverwrite on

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
  Call un.CloseRunningCopy
  ; The program first: while it runs (a copy that could not be asked to end),
  ; it cannot go, and then nothing else goes either.
  Delete "$INSTDIR\velmora.exe"
  ${If} ${FileExists} "$INSTDIR\velmora.exe"
    Call un.NotRemoved
  ${EndIf}
  ; Hidden, and perhaps read-only: plain first, so that Delete may remove it.
  SetFileAttributes "$INSTDIR\${SKIN_LIBRARY}" NORMAL
  Delete "$INSTDIR\${SKIN_LIBRARY}"
  ; What the program left of writing its library (a write cut short).
  Delete "$INSTDIR\${SKIN_LIBRARY}.*.part"
  ${If} ${FileExists} "$INSTDIR\${SKIN_LIBRARY}"
    SetFileAttributes "$INSTDIR\${SKIN_LIBRARY}" HIDDEN
    Call un.NotRemoved
  ${EndIf}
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

; Tells that the program's files could not all be removed, and ends the removal
; there: the uninstall entry stays, for the program is still there.
Function un.NotRemoved
  MessageBox MB_OK|MB_ICONSTOP "$(NotRemoved)" /SD IDOK
  SetErrorLevel 2
  Abort
FunctionEnd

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
