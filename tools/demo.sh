#!/bin/bash
# Installs what is missing, builds the program, writes the demo case and opens it in dral.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
# Only what the demo runs: the program (with its help files and sounds) and the demo
# writer. The tests and benchmarks are built by tools/test.sh.
cmake --build build --target dral dral_sounds mkdemo
mkdir -p build/demo
build/tools/mkdemo --out build/demo
# dral plays its sounds from the working directory; their names come from mksounds.
for s in $(build/tools/mksounds --list); do cp -f "build/$s" build/demo/; done
cd build/demo
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  # Nobody could press a key in a window nobody sees: the window opens offscreen and
  # the run ends by itself.
  echo "No display: dral opens the demo case offscreen and ends by itself." >&2
  export QT_QPA_PLATFORM=offscreen
fi
exec ../dral DEMO
