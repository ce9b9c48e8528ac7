#!/usr/bin/env bash
# velmora-setup.exe under Wine, silently: it installs the program into Program
# Files with its hidden skinning library, a Start-menu entry and an uninstall
# entry; its uninstaller removes the program, the hidden skinning library and
# the logon entry, and the user's settings only with /REMOVESETTINGS.
#
#   tests/windows/installer_test.sh <velmora-setup.exe>
#
# Run by ctest inside the prefix of scripts/run-windows-tests.sh.
set -euo pipefail

setup=${1:?usage: $0 <velmora-setup.exe>}
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../scripts/wine-run.sh
: "${WINEPREFIX:?run the Windows tests with scripts/run-windows-tests.sh}"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
check() {  # check <what> <command...>: the command must succeed
  local what=$1
  shift
  "$@" || fail "$what"
}
# A Windows path's place on this machine.
unix_path() {
  "$wine_run" winepath -u "$1" 2>/dev/null | tr -d '\r'
}
windows_value() {  # windows_value <text>: cmd's expansion of it
  "$wine_run" cmd /c echo "$1" 2>/dev/null | tr -d '\r'
}
reg_has() {  # reg_has <key> <value> [<data pattern>]
  local out
  out=$("$wine_run" reg query "$1" /v "$2" /reg:64 2>/dev/null | tr -d '\r') || return 1
  [[ -z ${3:-} ]] || grep -q -- "$3" <<<"$out"
}
# Waits until the command succeeds, at most 60 s: the uninstaller copies itself
# to the temporary folder and goes on there after the first process ended.
eventually() {
  local i
  for ((i = 0; i < 120; i++)); do
    "$@" && return 0
    sleep 0.5
  done
  return 1
}

# attrib's letters for the library (Wine marks every file A as well).
library_hidden() {
  "$wine_run" cmd /c attrib 'C:\Program Files\Velmora\velmora-skin.dll' 2>/dev/null |
    tr -d '\r' | grep -q '^[A ]*H'
}

install_dir=$(unix_path 'C:\Program Files\Velmora')
start_menu=$(unix_path "$(windows_value '%ProgramData%')\\Microsoft\\Windows\\Start Menu\\Programs")
settings_dir=$(unix_path "$(windows_value '%APPDATA%')\\Velmora")
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
program_path='C:\Program Files\Velmora\velmora.exe'

install() {
  "$wine_run" "$setup" /S
  # The installer ends when it is done; the files must be there.
  check "velmora.exe installed" test -f "$install_dir/velmora.exe"
  # A user who may not write into Program Files still finds the library.
  check "skinning library installed" test -s "$install_dir/velmora-skin.dll"
  check "skinning library hidden" library_hidden
  check "uninstaller installed" test -f "$install_dir/uninstall.exe"
  check "Start-menu entry" test -f "$start_menu/Velmora.lnk"
  check "uninstall entry's name" reg_has "$uninstall_key" DisplayName 'Velmora'
  check "uninstall entry's version" reg_has "$uninstall_key" DisplayVersion "$VELMORA_VERSION"
  check "uninstall entry's publisher" reg_has "$uninstall_key" Publisher 'Velmora'
  check "uninstall command" reg_has "$uninstall_key" UninstallString 'uninstall.exe'
  check "quiet uninstall command" reg_has "$uninstall_key" QuietUninstallString 'uninstall.exe" /S'
  # What the program leaves when it has run: its logon entry and its settings.
  "$wine_run" reg add "$run_key" /v velmora.exe /d "\"$program_path\"" /f >/dev/null 2>&1
  check "logon entry made" reg_has "$run_key" velmora.exe
  mkdir -p "$settings_dir"
  printf '[配置1]\r\n配置=8\r\n' >"$settings_dir/delp.ini"
}

uninstalled() {
  [[ ! -e $install_dir/velmora.exe && ! -e $install_dir/velmora-skin.dll ]] &&
    ! reg_has "$uninstall_key" DisplayName
}

uninstall() {  # uninstall [/REMOVESETTINGS]
  "$wine_run" "$install_dir/uninstall.exe" /S "$@"
  check "uninstalled" eventually uninstalled
  check "program folder removed" eventually test ! -e "$install_dir"
  check "Start-menu entry removed" test ! -e "$start_menu/Velmora.lnk"
  if reg_has "$run_key" velmora.exe; then
    fail "logon entry left behind"
  fi
}

echo "install, then uninstall keeping the settings"
install
uninstall
check "settings kept without /REMOVESETTINGS" test -f "$settings_dir/delp.ini"

echo "install again, then uninstall with /REMOVESETTINGS"
install
uninstall /REMOVESETTINGS
check "settings removed with /REMOVESETTINGS" test ! -e "$settings_dir/delp.ini"
check "settings folder removed" test ! -e "$settings_dir"

if ((failures > 0)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installer: all checks passed"
