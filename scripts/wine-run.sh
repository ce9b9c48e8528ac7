#!/usr/bin/env bash
# Runs one program of the Windows build under Wine, in the private prefix that
# scripts/run-windows-tests.sh set up for the run. ctest calls it for every test
# of the Windows tree (the toolchain's CMAKE_CROSSCOMPILING_EMULATOR).
#
#   scripts/wine-run.sh build-windows/tests/windows/velmora_base_tests.exe --gtest_list_tests
#
# Refuses to run anywhere else: without the runner's prefix, Wine would take
# ~/.wine, and the user's own Windows programs live there.
set -euo pipefail

if [[ -z ${VELMORA_WINE_PREFIX:-} || ${WINEPREFIX:-} != "$VELMORA_WINE_PREFIX" ||
      ! -f $VELMORA_WINE_PREFIX/../velmora-test-prefix ]]; then
  echo "wine-run.sh: no test prefix; run the Windows tests with scripts/run-windows-tests.sh" >&2
  exit 2
fi
export WINEDEBUG=-all
exec wine "$@"
