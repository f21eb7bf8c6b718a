#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs what Fillora needs on Debian 12, then configures and builds it.
#   scripts/setup.sh run    what building and running the two programs needs;
#                           builds them alone (preset "run", folder build-run)
#   scripts/setup.sh test   that and everything the tests, benchmarks, fuzzers
#   (or no argument)        and the package check need; builds it all (preset
#                           "default", folder build)
# Safe to run again: it installs only what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

what="${1:-test}"

# Building and running: the compiler and CMake, Qt (and its translation tools
# and translations), the command-line tool's
# libraries, the Korean font, and the desktop tools the file association runs.
RUN_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libcli11-dev nlohmann-json3-dev libexpat1-dev
  fonts-nanum fontconfig
  shared-mime-info desktop-file-utils
)
# Testing: the test and benchmark libraries, clang for the fuzzers, an X
# server for the end-to-end test, the desktop's own tools the association
# tests ask, poppler's tools that read back the PDF a report writes, what
# building and checking the Debian package takes, and the locale sources a
# test builds a decimal-comma C locale from.
TEST_PACKAGES=(
  git
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libx11-dev
  clang-14 libclang-rt-14-dev clang-format
  xdg-utils libglib2.0-bin
  bash-completion zsh fish groff-base appstream
  poppler-utils
  locales
  debhelper dpkg-dev fakeroot lintian
)

case "$what" in
  run)
    packages=("${RUN_PACKAGES[@]}")
    preset=run
    ;;
  test)
    packages=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}")
    preset=default
    ;;
  *)
    echo "usage: scripts/setup.sh [run|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "setup: installing ${missing[*]}"
  # sudo drops the environment: the variable goes through env, so debconf asks nothing.
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
