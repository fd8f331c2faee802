#!/bin/bash
# Installs what the build and the tests need from Debian's packages, when missing.
# In a fresh machine's first minutes another package manager run (unattended upgrades,
# cloud-init) often holds apt's locks: we wait for them, a few minutes at most, and
# then say what holds them rather than failing at the first try.
# DRAL_SETUP_LOCK_WAIT sets how long to wait (seconds, default 300), DRAL_SETUP_LOCK_POLL
# how long between tries (seconds, default 5).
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
lock_wait=${DRAL_SETUP_LOCK_WAIT:-300}
lock_poll=${DRAL_SETUP_LOCK_POLL:-5}

# apt-get with its arguments, tried again while it fails only for want of a lock.
# apt's own timeout (DPkg::Lock::Timeout) covers dpkg's locks but not the lock of the
# package lists that "apt-get update" takes, and once it expires apt no longer names
# the holder; so we retry on apt's "Could not get lock" instead. Its standard output
# stays live; its errors are kept to be read, then passed on.
apt_get() {
  local start=$SECONDS err status said=""
  while :; do
    status=0
    { err=$($SUDO apt-get "$@" 2>&1 1>&3 3>&-); } 3>&1 || status=$?
    if ((status == 0)); then
      [ -z "$err" ] || printf '%s\n' "$err" >&2
      return 0
    fi
    if ! grep -q 'Could not get lock' <<<"$err"; then
      printf '%s\n' "$err" >&2
      return "$status"
    fi
    if ((SECONDS - start >= lock_wait)); then
      echo "setup.sh: gave up after ${lock_wait} s waiting for apt's lock; still held:" >&2
      grep 'Could not get lock' <<<"$err" >&2
      return "$status"
    fi
    if [ -z "$said" ]; then
      echo "setup.sh: waiting (at most ${lock_wait} s) for another package manager run:" >&2
      grep 'Could not get lock' <<<"$err" >&2
      said=1
    fi
    sleep "$lock_poll"
  done
}

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  apt_get update -qq
  DEBIAN_FRONTEND=noninteractive apt_get install -y -qq "${missing[@]}"
fi
