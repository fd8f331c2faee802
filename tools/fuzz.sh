#!/bin/bash
# Fuzzes every reader of outside input with libFuzzer (clang, AddressSanitizer and
# UBSan), each target for the given seconds (60 by default), starting from the seed
# corpus and keeping what it finds in build-fuzz/corpus/<target>.
# Usage: tools/fuzz.sh [seconds] [target...]
#        tools/fuzz.sh --coverage [target...]   line coverage of the corpus (tools/fuzzcov.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--coverage" ]; then
  shift
  exec bash tools/fuzzcov.sh "$@"
fi
seconds=${1:-60}
shift || true
bash tools/setup.sh
if ! command -v clang++ >/dev/null || ! dpkg -s libclang-rt-dev >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq clang libclang-rt-dev
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DDRAL_FUZZ=ON -DDRAL_BUILD_TESTS=OFF \
  -DDRAL_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
mapfile -t all <build-fuzz/tests/fuzz/targets.txt
targets=("$@")
((${#targets[@]})) || targets=("${all[@]}")
cmake --build build-fuzz --target fuzz_seeds $(printf 'fuzz_%s ' "${targets[@]}")
# Absolute paths: the targets work in a scratch directory of their own, and libFuzzer
# reads the inputs and writes the corpus and findings from there.
seeds=$PWD/build-fuzz/seeds
rm -rf "$seeds"
build-fuzz/tests/fuzz/fuzz_seeds "$seeds"
mkdir -p build-fuzz/corpus build-fuzz/findings build-fuzz/logs
status=0
for t in "${targets[@]}"; do
  corpus=$PWD/build-fuzz/corpus/$t
  mkdir -p "$corpus"
  log=build-fuzz/logs/$t.log
  echo "== $t: $seconds s"
  if build-fuzz/tests/fuzz/fuzz_"$t" "$corpus" "$seeds/$t" -max_total_time="$seconds" \
       -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
       -artifact_prefix="$PWD/build-fuzz/findings/$t-" >"$log" 2>&1; then
    grep -aE "stat::number_of_executed_units|cov:" "$log" | tail -2
  else
    echo "FOUND something: see $log and build-fuzz/findings/$t-*"
    status=1
  fi
done
exit $status
