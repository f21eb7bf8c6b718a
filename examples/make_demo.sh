#!/usr/bin/env bash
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
for i in $(seq 1 36); do
  # A fixed pseudo-random walk: trips of 380-559 km every 9-15 days, 12-14.9 km/L.
  trip=$(( 380 + (i * 37) % 180 ))
  gap=$(( 9 + (i * 5) % 7 ))
  tenths=$(( 120 + (i * 13) % 30 ))
  day=$(( day + gap ))
  odometer=$(( odometer + trip ))
  date=$(date -u -d "2023-01-02 + $day days" +%Y-%m-%d)
  args=(--date "$date" --odometer "$odometer.$(( (i * 3) % 10 ))")
  if (( i % 5 == 0 )); then
    litres=$(awk -v n="$i" 'BEGIN { printf "%.2f", 18 + (n % 4) * 2.5 }')
    args+=(--partial)
  else
    litres=$(awk -v t="$trip" -v e="$tenths" 'BEGIN { printf "%.2f", t / (e / 10) }')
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
