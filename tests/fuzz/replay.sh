#!/bin/bash
# Writes the seed corpus and runs every fuzz target over its own seeds, once each.
# Usage: replay.sh BUILD_DIR_OF_THE_TARGETS
set -uo pipefail
bin=$1
seeds=$(mktemp -d "${TMPDIR:-/tmp}/dral_seeds.XXXXXX")
trap 'rm -rf "$seeds"' EXIT
"$bin/fuzz_seeds" "$seeds" || { echo "FAIL writing the seeds"; exit 1; }
failures=0
while read -r name; do
  [ -n "$name" ] || continue
  if [ ! -d "$seeds/$name" ] || [ -z "$(ls -A "$seeds/$name")" ]; then
    echo "FAIL $name: no seeds"; failures=$((failures + 1)); continue
  fi
  if "$bin/fuzz_$name" "$seeds/$name" >"$seeds/$name.out" 2>&1; then
    echo "ok   $name: $(tail -1 "$seeds/$name.out")"
  else
    echo "FAIL $name"; cat "$seeds/$name.out"; failures=$((failures + 1))
  fi
done <"$bin/targets.txt"
exit $((failures > 0))
