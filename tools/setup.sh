#!/bin/bash
# Installs what the build and the tests need from Debian's packages, when missing.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-multimedia-dev libgtest-dev libgmock-dev
          libwmf-bin poppler-utils imagemagick
          libbenchmark-dev xvfb xauth xdotool x11-utils fonts-dejavu-core pandoc python3
          # the keyboard beside the help window, under a window manager: tests/help_focus.sh
          openbox
          time strace
          # the peer of the first map in bench/largest.sh: bench/peer_map.py
          python3-numpy python3-matplotlib
          # printing through a real queue: a private cupsd with a cups-pdf queue
          libcups2-dev cups printer-driver-cups-pdf
          # the sound test: a private audio server with a null sink, recorded from its monitor
          pulseaudio pulseaudio-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
