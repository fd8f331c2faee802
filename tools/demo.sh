#!/bin/bash
# Installs what is missing, builds, writes the demo case and opens it in dral.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build
mkdir -p build/demo
build/tools/mkdemo --out build/demo
cd build/demo
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
  exec ../dral DEMO
else
  # No display: a virtual one, so the window really opens.
  exec xvfb-run -a ../dral DEMO
fi
