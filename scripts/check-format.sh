#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Checks that every tracked C++ source follows .clang-format, as CI does.
#   scripts/check-format.sh          lists each file that differs and fails
#   scripts/check-format.sh --fix    formats them in place instead
# Needs clang-format (Debian 12: clang-format 14, which scripts/setup.sh installs).
set -euo pipefail
cd "$(dirname "$0")/.."

command -v clang-format >/dev/null || {
  echo "check-format: clang-format is not installed (scripts/setup.sh installs it)" >&2
  exit 1
}

mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
((${#files[@]})) || exit 0

if [ "${1:-}" = "--fix" ]; then
  clang-format -i -- "${files[@]}"
  exit 0
fi

# One run over every file; its complaints name the files that differ.
report=$(clang-format --dry-run --Werror -- "${files[@]}" 2>&1) && status=0 || status=$?
if ((status != 0)); then
  {
    differ=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*-Wclang-format-violations.*/\1/p' <<<"$report" | sort -u)
    if [ -n "$differ" ]; then
      echo "check-format: $(wc -l <<<"$differ") file(s) differ from .clang-format:"
      sed 's/^/  /' <<<"$differ"
    else
      echo "$report"
    fi
    echo "check-format: run 'scripts/check-format.sh --fix' (or clang-format -i FILE) and commit."
  } >&2
  exit 1
fi
echo "check-format: ${#files[@]} files follow .clang-format"
