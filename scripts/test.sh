#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Sets everything up on a fresh machine (scripts/setup.sh), checks that every
# tracked C++ source follows .clang-format, then runs every test: each
# libFuzzer harness for a short fixed time, the Debian package's build and
# check (scripts/package.sh), then the unit and shell tests through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."

# Every tracked source file names its licence (scripts/spdx.sh --fix adds it).
scripts/spdx.sh

scripts/setup.sh

# Every tracked C++ source follows .clang-format (scripts/check-format.sh --fix
# formats them); setup has installed clang-format.
scripts/check-format.sh

FUZZ_SECONDS="${FILLORA_FUZZ_SECONDS:-20}"
cmake --preset fuzz >/dev/null
fuzzers=$(sed -n 's/^ *fillora_add_fuzzer(\([a-z_0-9]*\) .*/fuzz_\1/p' fuzz/CMakeLists.txt)
if [ -n "$fuzzers" ]; then
  # shellcheck disable=SC2086
  cmake --build --preset fuzz --target $fuzzers
  for f in $fuzzers; do
    name=${f#fuzz_}
    work=$(mktemp -d)
    cp -r "fuzz/corpus/$name/." "$work/" 2>/dev/null || true
    echo "fuzzing $name for ${FUZZ_SECONDS}s"
    "build-fuzz/fuzz/$f" -max_total_time="$FUZZ_SECONDS" -print_final_stats=0 "$work" 2>"build-fuzz/$f.log" \
      || { tail -50 "build-fuzz/$f.log"; echo "fuzzer $name found a crash"; exit 1; }
    rm -rf "$work"
  done
fi

# The package: built from the tracked files, its own test run being the CTest
# suite, then its fields, files, lintian and the desktop's view checked.
scripts/package.sh

# Last, so its summary closes the output.
ctest --preset default
