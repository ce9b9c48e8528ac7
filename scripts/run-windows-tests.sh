#!/usr/bin/env bash
# Runs the tests of the Windows build under Wine, headless:
#
#   scripts/run-windows-tests.sh build-windows [ctest arguments...]
#
# A new Wine prefix in a temporary folder (never ~/.wine), removed at the end;
# one wineserver kept running for the whole run (-p), so that each test program
# starts in a fraction of a second instead of waiting for a server of its own.
# The server and Wine's services get /dev/null for their output: they outlive
# the program that started them, and a pipe of ctest's they held open would
# keep ctest waiting for ever.
set -euo pipefail

build=${1:?usage: $0 <windows build folder> [ctest arguments...]}
shift
if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null; then
  echo "run-windows-tests.sh: Wine is missing (scripts/install-deps.sh test installs it)" >&2
  exit 2
fi

root=$(mktemp -d "${TMPDIR:-/tmp}/velmora-wine.XXXXXX")
touch "$root/velmora-test-prefix"
export WINEPREFIX=$root/prefix
export VELMORA_WINE_PREFIX=$WINEPREFIX
export WINEARCH=win64 WINEDEBUG=-all
# No offer to install Mono or Gecko: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Headless: no test opens a window, and none may reach the user's display.
unset DISPLAY WAYLAND_DISPLAY

cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$root"
}
trap cleanup EXIT

started=$SECONDS
mkdir "$WINEPREFIX"
if ! wineserver -p >/dev/null 2>&1 </dev/null; then
  echo "run-windows-tests.sh: wineserver did not start" >&2
  exit 1
fi
if ! wine wineboot -i >/dev/null 2>&1 </dev/null; then
  echo "run-windows-tests.sh: wineboot could not make the prefix" >&2
  exit 1
fi
# Windows without a display: Wine's null display driver, which the desktop
# (explorer) takes when it starts, so the server and its services are started
# again after the choice (services with /dev/null, as above). Tests that make
# windows (the skinning library's) then run headless.
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 </dev/null
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
if ! wineserver -p >/dev/null 2>&1 </dev/null || ! wine wineboot >/dev/null 2>&1 </dev/null; then
  echo "run-windows-tests.sh: Wine did not start again" >&2
  exit 1
fi
echo "Wine prefix ready in $((SECONDS - started)) s: $WINEPREFIX"

ctest --test-dir "$build" --output-on-failure --timeout 120 "$@"
