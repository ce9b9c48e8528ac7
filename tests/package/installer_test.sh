#!/usr/bin/env bash
# velmora-setup.exe under Wine, silently: it installs the program into Program
# Files with its hidden skinning library, a Start-menu entry and an uninstall
# entry; its uninstaller removes the program, the hidden skinning library and
# the logon entry, and the user's settings only with /REMOVESETTINGS. The
# program it installs is the build's, without debugging sections.
#
# Then the same installer holding the test program (velmora-test-setup.exe,
# whose program writes its power requests to a file): installing over a running
# copy and removing it while it runs end that copy and replace or remove every
# file, with exit code 0; a copy that cannot be asked to end (it shows no main
# window) leaves its files in place, and both say so with exit code 2.
#
#   tests/package/installer_test.sh <velmora-setup.exe> <velmora-test-setup.exe>
#
# Run by ctest inside the prefix of scripts/run-windows-tests.sh, with
# VELMORA_PROGRAM and VELMORA_TEST_PROGRAM naming the built programs.
set -euo pipefail

setup=${1:?usage: $0 <velmora-setup.exe> <velmora-test-setup.exe>}
test_setup=${2:?usage: $0 <velmora-setup.exe> <velmora-test-setup.exe>}
: "${VELMORA_PROGRAM:?}" "${VELMORA_TEST_PROGRAM:?}"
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
library_hidden() {  # library_hidden [<folder>]
  "$wine_run" cmd /c attrib "${1:-C:\Program Files\Velmora}\velmora-skin.dll" 2>/dev/null |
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
  check "the shipped program is the build's, without debugging sections" \
    cmp -s "$install_dir/velmora.exe" "$VELMORA_PROGRAM"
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

test_uninstalled() {
  [[ ! -e $test_dir ]] && ! reg_has "$uninstall_key" DisplayName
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

# ---- A running copy ----

# In a folder without spaces: /D= and _?= take the rest of the command line
# unquoted, and Wine quotes an argument with a space.
test_folder='C:\VelmoraTest'
test_dir=$(unix_path "$test_folder")
test_program="$test_folder\velmora.exe"
scratch=$(mktemp -d)
copies=()
stop_copies() {  # ends the copies this test started that still run, by their ids
  local pid
  for pid in "${copies[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
}
trap 'stop_copies; rm -rf "$scratch"' EXIT

# Starts the installed program in the background, as the user would; its id in
# $copy. With `boxed`, without its power-request file: it then shows only a box
# saying so, no main window, and holds its program file all the same. A copy
# with a window is ready once it has written its skinning library, which it
# does as its main window starts skinning: the library is removed first.
start_copy() {  # start_copy [boxed]
  if [[ ${1:-} == boxed ]]; then
    env -u VELMORA_TEST_POWER_LOG "$wine_run" "$test_program" >/dev/null 2>&1 </dev/null &
    copy=$!
    copies+=("$copy")
    sleep 3
  else
    rm -f "$test_dir/velmora-skin.dll"
    VELMORA_TEST_POWER_LOG=$scratch/power.log VELMORA_TEST_BOX_LOG=$scratch/boxes.log \
      "$wine_run" "$test_program" >/dev/null 2>&1 </dev/null &
    copy=$!
    copies+=("$copy")
    check "the copy started its main window" eventually test -s "$test_dir/velmora-skin.dll"
    sleep 1
  fi
  check "the copy runs" running "$copy"
}
running() {  # running <id>: the process is there and has not ended (no zombie)
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [[ -n $state && $state != Z* ]]
}
ended() {  # ended <id>: the copy ended, and its exit code was 0
  local i
  for ((i = 0; i < 60; i++)); do
    if ! running "$1"; then
      wait "$1"
      return
    fi
    sleep 0.5
  done
  return 1
}
exit_code() {  # exit_code <command...>: the command's exit code, in $code
  code=0
  "$@" || code=$?
}
# The uninstaller, run from a copy of its own (with _?= it works in the folder
# and waits), so that its exit code is the removal's.
uninstall_waiting() {
  cp "$test_dir/uninstall.exe" "$scratch/uninstall.exe"
  exit_code "$wine_run" "$scratch/uninstall.exe" /S "_?=$test_folder"
}
# Marks the installed program as the old one: bytes after its image, which
# Windows ignores, so it runs as before. A file the installer replaced is the
# build's again.
mark_old() {
  printf 'old copy' >>"$test_dir/velmora.exe"
}
still_old() {
  [[ $(tail -c 8 "$test_dir/velmora.exe") == 'old copy' ]]
}

echo "install the test program, then install it again over a running copy"
exit_code "$wine_run" "$test_setup" /S "/D=$test_folder"
check "first install succeeded" test "$code" -eq 0
mark_old
start_copy
exit_code "$wine_run" "$test_setup" /S "/D=$test_folder"
check "install over a running copy succeeded (exit code $code)" test "$code" -eq 0
check "the running copy was asked to end, and ended with 0" ended "$copy"
check "velmora.exe replaced with the new one" cmp -s "$test_dir/velmora.exe" "$VELMORA_TEST_PROGRAM"
check "skinning library in place" test -s "$test_dir/velmora-skin.dll"
check "no power request came" test ! -s "$scratch/power.log"

echo "a copy that cannot be asked to end: install and uninstall fail, and say so"
mark_old
start_copy boxed
exit_code "$wine_run" "$test_setup" /S "/D=$test_folder"
check "install over a copy that holds its file failed (exit code $code)" test "$code" -eq 2
check "the old program left as it was" still_old
uninstall_waiting
check "uninstall with a copy that holds its file failed (exit code $code)" test "$code" -eq 2
check "the program left in place" test -f "$test_dir/velmora.exe"
check "the skinning library left in place, hidden" library_hidden "$test_folder"
check "the uninstall entry kept" reg_has "$uninstall_key" DisplayName
kill "$copy"
wait "$copy" 2>/dev/null || true

echo "uninstall while a copy runs"
start_copy
uninstall_waiting
check "uninstall with a running copy succeeded (exit code $code)" test "$code" -eq 0
check "the running copy was asked to end, and ended with 0" ended "$copy"
check "nothing of the program remains" test ! -e "$test_dir"
check "uninstall entry removed" eventually test_uninstalled

if ((failures > 0)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installer: all checks passed"
