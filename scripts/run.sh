#!/usr/bin/env bash
# Sets everything up on a fresh machine (scripts/setup.sh), then runs Fillora.
# Until the main window is ready it lists the demo log from examples/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
exec build/cli/fillora-cli records examples/Demo.flra "$@"
