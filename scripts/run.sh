#!/usr/bin/env bash
# Sets everything up on a fresh machine (scripts/setup.sh), then runs Fillora.
# On the first run it opens a copy of the demo log from examples/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
exec build/cli/fillora-cli show examples/Demo.flra "$@"
