#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs what running needs on a fresh machine and builds only the two
# programs (scripts/setup.sh run), then opens
# Fillora. On the first run it opens a copy of the demo log, placed in the
# user's documents folder so the repository's own copy is never written to.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh run

documents=""
if command -v xdg-user-dir >/dev/null 2>&1; then documents="$(xdg-user-dir DOCUMENTS 2>/dev/null || true)"; fi
if [ -z "$documents" ] || [ "$documents" = "$HOME" ]; then documents="$HOME/Documents"; fi

if [ $# -eq 0 ] && [ ! -e "$documents/Demo.flra" ]; then
  mkdir -p "$documents"
  cp -n examples/Demo.flra "$documents/Demo.flra"
  set -- "$documents/Demo.flra"
fi
exec build-run/src/app/fillora "$@"
