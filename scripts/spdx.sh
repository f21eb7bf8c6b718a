#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Every tracked source file (C and C++ sources and headers, CMake files, shell
# scripts and other programs with a #! line; not the fuzzers' corpora) names
# its licence in the first line of its first comment.
#   scripts/spdx.sh          lists the files that do not, and fails if any
#   scripts/spdx.sh --fix    adds the line to them: a file's first comment
#                            gains it as its first line; a file without a
#                            leading comment gets one of its own
set -euo pipefail
cd "$(dirname "$0")/.."

tag="SPDX-License-Identifier: GPL-3.0-or-later"

# The comment marker of a tracked file, or nothing when it is not a source file.
marker() {
  case "$1" in
    fuzz/corpus/*) ;; # inputs, not sources
    *.cpp | *.cc | *.c | *.h | *.hpp) echo "//" ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh | *.bash) echo "#" ;;
    *) if [ "$(head -c 2 "$1" | tr -d '\0')" = "#!" ]; then echo "#"; fi ;;
  esac
}

# True when the file's first comment (after a #! line) starts with the tag.
carries() {
  local file=$1 mark=$2
  awk -v mark="$mark" -v tag="$tag" '
    NR == 1 && /^#!/ { next }
    /^[ \t]*$/ { next }
    {
      if (mark == "//" && index($0, "/*") == 1) { ok = ($0 == "/* " tag || $0 == "/* " tag " */") }
      else if (index($0, mark) == 1) { ok = ($0 == mark " " tag) }
      else next
      exit
    }
    END { exit ok ? 0 : 1 }' "$file"
}

# Puts the tag on top of the first comment, or a comment of its own on top.
add() {
  local file=$1 mark=$2 tmp
  tmp=$(mktemp)
  awk -v mark="$mark" -v tag="$tag" '
    !done && NR == 1 && /^#!/ { print; next }
    !done {
      done = 1
      if (index($0, mark) == 1 && $0 !~ /^#(include|pragma|if|define)/) {
        print mark " " tag; print mark
      } else {
        print mark " " tag; print ""
      }
    }
    { print }' "$file" >"$tmp"
  cat "$tmp" >"$file"
  rm -f "$tmp"
}

fix=false
[ "${1:-}" = "--fix" ] && fix=true
missing=0
while IFS= read -r -d '' file; do
  [ -f "$file" ] && [ ! -L "$file" ] || continue
  mark=$(marker "$file")
  [ -n "$mark" ] || continue
  carries "$file" "$mark" && continue
  if $fix; then
    add "$file" "$mark"
    echo "spdx: added to $file"
  else
    echo "spdx: $file does not start its first comment with '$tag'" >&2
    missing=$((missing + 1))
  fi
done < <(git ls-files -z)

if ((missing)); then
  echo "spdx: $missing file(s) without the licence line; scripts/spdx.sh --fix adds it" >&2
  exit 1
fi
