#!/usr/bin/env bash
# The shipped velmora.exe carries no debugging sections, names the file that
# holds them (.gnu_debuglink), and that file is there beside it with the
# program's debugging information and symbols.
#
#   tests/winapp/shipped_program_test.sh <velmora.exe> <objdump> <objcopy>
set -euo pipefail

usage="usage: $0 <velmora.exe> <objdump> <objcopy>"
program=${1:?$usage}
objdump=${2:?$usage}
objcopy=${3:?$usage}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
sections() {  # the section names of a PE file, one a line
  "$objdump" -h "$1" | awk '$1 ~ /^[0-9]+$/ { print $2 }'
}

size=$(stat -c %s "$program")
echo "$(basename "$program"): $size bytes"
shipped=$(sections "$program")
if grep -q '^\.debug_' <<<"$shipped"; then
  fail "velmora.exe carries debugging sections: $(grep '^\.debug_' <<<"$shipped" | tr '\n' ' ')"
fi
grep -qx '\.gnu_debuglink' <<<"$shipped" || fail "velmora.exe names no file of debugging sections"
# The name it gives is the file's beside it (the section: the name, a NUL, padding, a CRC).
link=
if "$objcopy" --dump-section .gnu_debuglink="$scratch/link" "$program" "$scratch/copy" 2>/dev/null &&
  [[ -f $scratch/link ]]; then
  link=$(tr '\0' '\n' <"$scratch/link" | head -n 1)
fi
[[ $link == "$(basename "$program").debug" ]] || fail "velmora.exe names '$link' for its debugging sections"

debug_file=$program.debug
if [[ ! -s $debug_file ]]; then
  fail "no $debug_file beside the program"
else
  kept=$(sections "$debug_file")
  grep -qx '\.debug_info' <<<"$kept" || fail "$debug_file holds no .debug_info"
  grep -qx '\.debug_line' <<<"$kept" || fail "$debug_file holds no .debug_line"
  symbols=$("$objdump" -t "$debug_file")
  grep -qw 'wWinMain$' <<<"$symbols" || fail "$debug_file lost the program's symbols"
fi

if ((failures > 0)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "shipped program: all checks passed"
