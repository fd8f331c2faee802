#!/bin/bash
# Line coverage of the fuzz targets: a clang build with coverage mapping (no sanitizers,
# each target the replay program) in build-fuzzcov replays the seeds and the corpus that
# tools/fuzz.sh kept in build-fuzz/corpus/<target>, and llvm-cov reports the lines of the
# files named on the target's "// Reader files:" line (of every file when it names none).
# The lines never run are listed in build-fuzzcov/coverage/<target>.uncovered.
# Usage: tools/fuzz.sh --coverage [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
if ! command -v clang++ >/dev/null || ! command -v llvm-cov >/dev/null || ! command -v llvm-profdata >/dev/null; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq clang llvm
fi
build=build-fuzzcov
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DDRAL_BUILD_TESTS=OFF -DDRAL_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
  -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
mapfile -t all <"$build"/tests/fuzz/targets.txt
targets=("$@")
((${#targets[@]})) || targets=("${all[@]}")
cmake --build "$build" -j4 --target fuzz_seeds $(printf 'fuzz_%s ' "${targets[@]}")
out=$PWD/$build/coverage
rm -rf "$out" "$build"/seeds
mkdir -p "$out"
# The seed writer is instrumented too: its profile goes nowhere.
LLVM_PROFILE_FILE=/dev/null "$build"/tests/fuzz/fuzz_seeds "$build"/seeds
for t in "${targets[@]}"; do
  inputs=("$build/seeds/$t")
  [ -d "build-fuzz/corpus/$t" ] && [ -n "$(ls -A "build-fuzz/corpus/$t")" ] && inputs+=("build-fuzz/corpus/$t")
  # The targets work in a scratch directory of their own: the profile's path is absolute.
  LLVM_PROFILE_FILE="$out/$t.profraw" "$build/tests/fuzz/fuzz_$t" "${inputs[@]}" >"$out/$t.replay.log" 2>&1 || {
    echo "== $t: the replay failed, see $out/$t.replay.log"
    continue
  }
  llvm-profdata merge -sparse -o "$out/$t.profdata" "$out/$t.profraw"
  read -r -a files <<<"$(sed -n 's|^// Reader files: *||p' "tests/fuzz/fuzz_$t.cpp" | head -1)"
  echo "== $t: $(tail -1 "$out/$t.replay.log") (${inputs[*]})"
  llvm-cov report "$build/tests/fuzz/fuzz_$t" -instr-profile="$out/$t.profdata" "${files[@]}" |
    awk '$8 ~ /^[0-9]+$/ { print "   " $1, "lines", $8, "missed", $9, $10 }' | column -t
  llvm-cov show "$build/tests/fuzz/fuzz_$t" -instr-profile="$out/$t.profdata" "${files[@]}" \
    -show-line-counts >"$out/$t.lines"
  # Lines of a count of 0: "file:line: text".
  awk -v file="${files[0]:-}" '/^\/.*:$/ { file = substr($0, 1, length($0) - 1); next }
       match($0, /^ *[0-9]+\| *0\|/) { split($0, p, "|"); gsub(/ /, "", p[1]); print file ":" p[1] ":" substr($0, RLENGTH + 1) }' \
    "$out/$t.lines" >"$out/$t.uncovered"
  echo "   lines never run: $(wc -l <"$out/$t.uncovered") (see $out/$t.uncovered)"
done
