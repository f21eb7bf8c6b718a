#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Writes examples/Demo.flra, the demo log: two years of a small hatchback's
# fill-ups, entered through fillora-cli exactly as a user would enter them.
# Every fifth fill-up is a partial one; from the 25th on the owner buys fuel
# in US gallons (the odometer stays in kilometres). Deterministic: running it
# again gives the same bytes.
#   examples/make_demo.sh [path/to/fillora-cli [output.flra]]
set -euo pipefail
cd "$(dirname "$0")/.."

cli="${1:-build/cli/fillora-cli}"
log="${2:-examples/Demo.flra}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
new="$work/Demo.flra"
: >"$new"
odometer=41230
day=0
owed=0
for i in $(seq 1 36); do
  # A fixed pseudo-random walk: trips of 380-559 km every 9-15 days, 8.5-11.4 km/L,
  # so the graph shows the whole history on its default 0-12 scale.
  trip=$(( 380 + (i * 37) % 180 ))
  gap=$(( 9 + (i * 5) % 7 ))
  tenths=$(( 85 + (i * 13) % 30 ))
  day=$(( day + gap ))
  odometer=$(( odometer + trip ))
  date=$(date -u -d "2023-01-02 + $day days" +%Y-%m-%d)
  args=(--date "$date" --odometer "$odometer.$(( (i * 3) % 10 ))")
  # A partial fill puts back half of what the trip burnt; the next full fill
  # makes up the rest, so every economy stays within the walk's range.
  if (( i % 5 == 0 )); then
    litres=$(awk -v t="$trip" -v e="$tenths" 'BEGIN { printf "%.2f", t / (e / 10) / 2 }')
    owed=$(awk -v t="$trip" -v e="$tenths" -v l="$litres" 'BEGIN { printf "%.2f", t / (e / 10) - l }')
    args+=(--partial)
  else
    litres=$(awk -v t="$trip" -v e="$tenths" -v o="$owed" 'BEGIN { printf "%.2f", t / (e / 10) + o }')
    owed=0
  fi
  if (( i >= 25 )); then
    args+=(--fuel "$(awk -v l="$litres" 'BEGIN { printf "%.3f", l / 3.78541 }')" --us-gallons)
  else
    args+=(--fuel "$litres")
  fi
  "$cli" add "$new" "${args[@]}"
done
cp "$new" "$log"
echo "wrote $log: $("$cli" count "$log") fill-ups"
