#!/usr/bin/env bash
# Prints a regular expression, for run-clang-tidy, of the C++ files changed
# under the given folders: what the branch changed since it left BASE, what the
# working tree changed (staged or not) and new files git does not ignore.
#   scripts/changed-sources.sh FOLDERS_REGEX [BASE]
# FOLDERS_REGEX is a regex of folders or files from the top of the tree (e.g.
# 'base|ui|winui'); BASE defaults to main. A changed header stands for the
# source file beside it, which is how clang-tidy sees it (the header filter shows
# its findings). With nothing changed the regex matches no file.
set -euo pipefail

folders=$1
base=${2:-main}
top=$(git rev-parse --show-toplevel)
cd "$top"

# Without BASE (a clone of one branch), the working tree's changes alone.
since=()
if fork=$(git merge-base HEAD "$base" 2>/dev/null); then
  since=("$fork")
fi

mapfile -t changed < <(
  {
    git diff --name-only --diff-filter=d "${since[@]}"
    git diff --name-only --diff-filter=d --cached
    git ls-files --others --exclude-standard
  } | grep -E "^($folders)(/|$)" | sort -u)

sources=()
for file in "${changed[@]}"; do
  case $file in
    *.cpp) sources+=("$file") ;;
    *.h) [[ -f ${file%.h}.cpp ]] && sources+=("${file%.h}.cpp") ;;
  esac
done

if [[ ${#sources[@]} -eq 0 ]]; then
  echo '^$'
  exit 0
fi
mapfile -t sources < <(printf '%s\n' "${sources[@]}" | sort -u | sed 's/[.+]/\\&/g')
( IFS='|'; echo "^$top/(${sources[*]})\$" )
