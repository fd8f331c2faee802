#!/bin/bash
# The sounds that come with dral, played through a real audio server: a private
# PulseAudio daemon with a null sink, whose monitor is recorded while dral runs event
# scripts: the opening boom is waited for, every sound reaches the server whole,
# and a WAV file whose header lies, or a long one, holds the run a few seconds at
# most.
# Usage: sound_server.sh DRAL MKDEMO MKSOUNDS   (the sounds lie next to DRAL, where the
# build puts them; MKSOUNDS --list names them)
# Exit status 77 (a skip) where the machine cannot run the daemon; in CI that fails.
set -uo pipefail
DRAL=$1
MKDEMO=$2
MKSOUNDS=$3
SOUNDS=$(dirname "$DRAL")
work=$(mktemp -d "${TMPDIR:-/tmp}/dral_sound.XXXXXX")
pa_pid=""
rec_pid=""
cleanup() {
  [ -n "$rec_pid" ] && kill "$rec_pid" 2>/dev/null && wait "$rec_pid" 2>/dev/null
  [ -n "$pa_pid" ] && kill "$pa_pid" 2>/dev/null && wait "$pa_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1

skip() {
  echo "skip sound through a PulseAudio server: $1"
  if [ "${CI:-}" = true ]; then
    echo "FAIL CI must run the sound test"
    exit 1
  fi
  exit 77
}

failures=0
passes=0
check() {  # name, condition result; returns the condition's result
  if [ "$2" -eq 0 ]; then passes=$((passes + 1)); echo "ok   $1"; else failures=$((failures + 1)); echo "FAIL $1"; fi
  return "$2"
}
failed_run() {  # a check of a recorded run failed: what dral said on its standard error
  echo "--- dral's standard error in that run"; tail -n 30 "$1"
}

# The build places the program's sounds next to it.
names=$("$MKSOUNDS" --list) || { echo "FAIL mksounds --list"; exit 1; }
ok=0
[ -n "$names" ] || { echo "mksounds --list names no sound"; ok=1; }
for n in $names; do [ -s "$SOUNDS/$n" ] || { echo "missing: $SOUNDS/$n"; ok=1; }; done
check "the sounds lie next to the program" $ok
[ "$ok" -eq 0 ] || { echo "$passes passed, $failures failed"; exit 1; }

for tool in pulseaudio pactl parec python3; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

# Everything of the daemon lives in the scratch folder: its socket, its state, its
# home. Nothing is shared with another server or another test.
mkdir -m 700 rt home
export HOME="$work/home" XDG_RUNTIME_DIR="$work/rt" PULSE_RUNTIME_PATH="$work/rt" PULSE_STATE_PATH="$work/home"
export PULSE_SERVER="unix:$work/rt/native" PULSE_CLIENTCONFIG="$work/client.conf"
unset DBUS_SESSION_BUS_ADDRESS
# Shared memory by memfd trips an assertion of the daemon under load (a block it
# never registered): the clients and the daemon use plain POSIX shared memory.
printf 'autospawn = no\nenable-memfd = no\n' > client.conf
cat > daemon.pa <<EOF
load-module module-native-protocol-unix auth-anonymous=1 socket=$work/rt/native
load-module module-null-sink sink_name=dral_null rate=44100 channels=1
set-default-sink dral_null
EOF
# As root the daemon needs --system=false to run as a user's server.
pulseaudio --system=false -n -F daemon.pa --exit-idle-time=-1 --daemonize=no --use-pid-file=false \
  --enable-memfd=no --log-target=stderr > daemon.log 2>&1 &
pa_pid=$!
for _ in $(seq 1 100); do
  pactl info >/dev/null 2>&1 && break
  kill -0 "$pa_pid" 2>/dev/null || break
  sleep 0.1
done
if ! pactl info >/dev/null 2>&1; then
  why=$(grep -E '^E:' daemon.log | head -n 1)
  skip "the private daemon did not start${why:+ ($why)}"
fi

# The demo case and a P request at a point of its footprint that has a boom; ESC
# goes back to the map and 600 ends the run.
"$MKDEMO" --out . >/dev/null || { echo "FAIL mkdemo"; exit 1; }
printf '80\n-115000 15000\n27\n600\n' > point.scr
# The sanitizer builds' leak check would report the caches of the font and audio
# libraries that live as long as the process: not this program's memory.
printf 'leak:libfontconfig.so\nleak:libpulse\nleak:libQt6Multimedia\n' > lsan.supp
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp"
export QT_QPA_PLATFORM=offscreen

# One run of the request: its status in $rc, its milliseconds in $ms.
timed() {
  local start end
  start=$(date +%s%N)
  timeout 60 "$DRAL" DEMO -point.scr > out.txt 2> err.txt
  rc=$?
  end=$(date +%s%N)
  ms=$(((end - start) / 1000000))
}

# Record what reaches the null sink from now on, as 16-bit samples.
parec -d dral_null.monitor --format=s16le --rate=44100 --channels=1 --raw --latency-msec=50 > monitor.raw 2> parec.log &
rec_pid=$!
rec_start=$(date +%s%N)
for _ in $(seq 1 50); do
  [ "$(pactl list short source-outputs 2>/dev/null | wc -l)" -gt 0 ] && break
  sleep 0.1
done

# The runs without the sounds and with them, taken in turns so that the machine's
# load weighs on both alike; the quickest of each counts, so that what is left of
# the difference is the wait.
without=() with=() statuses=""
for _ in 1 2 3 4; do
  rm -f ./*.wav
  timed; without+=("$ms"); statuses+=" $rc"
  for n in $names; do cp "$SOUNDS/$n" .; done
  timed; with+=("$ms"); statuses+=" $rc"
done
# The server hands the monitor's samples over in blocks: wait until the recording
# has caught up with the time it ran (a few seconds at most).
for _ in $(seq 1 40); do
  [ "$(stat -c %s monitor.raw)" -ge $((($(date +%s%N) - rec_start) / 1000000 * 88 - 20000)) ] && break
  sleep 0.1
done
kill "$rec_pid" 2>/dev/null; wait "$rec_pid" 2>/dev/null; rec_pid=""

[ "$statuses" = " 0 0 0 0 0 0 0 0" ]
check "every run ends with status 0 (statuses$statuses)" $?

verdict=$(python3 - "${without[@]}" "${with[@]}" <<'EOF'
import struct, sys
runs = [int(v) / 1000 for v in sys.argv[1:]]
without, with_ = runs[: len(runs) // 2], runs[len(runs) // 2 :]
# The opening boom's own length, from its header: data bytes over bytes per second.
b = open("expshrt.wav", "rb").read()
rate = struct.unpack_from("<I", b, 28)[0]
data = b.index(b"data")
length = struct.unpack_from("<I", b, data + 4)[0] / rate
extra = min(with_) - min(without)
# Even the quickest runs of a busy machine differ by some hundredths of a second; a
# boom that is not waited for leaves the runs about equal.
jitter = 0.1
print(f"timing {0 if extra >= length - jitter else 1} opening boom {length:.3f} s, runs without {without}, with {with_}: {extra:.3f} s longer")
raw = open("monitor.raw", "rb").read()
samples = struct.unpack("<%dh" % (len(raw) // 2), raw[: len(raw) // 2 * 2])
peak = max((abs(s) for s in samples), default=0)
loud = sum(1 for s in samples if abs(s) > 1000)
print(f"monitor {0 if peak > 8000 and loud > 0.05 * 44100 else 1} {len(samples) / 44100:.2f} s recorded, peak {peak}, {loud / 44100:.3f} s above 1000")
EOF
)
echo "$verdict"
grep -q "^timing 0" <<< "$verdict"
check "the opening boom is waited for: the run takes its length longer (within a tenth of a second)" $?
grep -q "^monitor 0" <<< "$verdict"
check "the null sink's monitor received the boom" $?

# Each sound must reach the server whole, even where the next event or the end of
# the run follows at once: each run below lets one sound be heard (the other of the
# opening pair is a silent file, so that both still play) and ends right after it
# has started. Its recording must hold the sound's audible part whole: from its
# first to its last sample above the noise floor as long as in the file (within a
# few milliseconds), and with the file's energy there.
silent() {  # file: a tenth of a second of silence, a sound like the others
  python3 -c 'import sys, wave
w = wave.open(sys.argv[1], "wb"); w.setnchannels(1); w.setsampwidth(2); w.setframerate(44100)
w.writeframes(bytes(8820)); w.close()' "$1"
}
# Records the monitor while dral runs the script $2: the run's status in $rc, its
# milliseconds in $ms, the recording in $1.
record() {
  parec -d dral_null.monitor --format=s16le --rate=44100 --channels=1 --raw --latency-msec=20 > "$1" 2>> parec.log &
  rec_pid=$!
  local start
  # The recording has begun once its first samples are in the file.
  for _ in $(seq 1 100); do
    [ -s "$1" ] && break
    sleep 0.05
  done
  start=$(date +%s%N)
  printf '%b' "$2" > one.scr
  timeout 60 "$DRAL" DEMO -one.scr > out.txt 2> "${1%.raw}.err"
  rc=$?
  ms=$((($(date +%s%N) - start) / 1000000))
  cp "${1%.raw}.err" err.txt
  # Until the recording has caught up with the time it ran, and a little beyond.
  sleep 0.3
  for _ in $(seq 1 40); do
    [ "$(stat -c %s "$1")" -ge $((($(date +%s%N) - start) / 1000000 * 88 - 20000)) ] && break
    sleep 0.1
  done
  kill "$rec_pid" 2>/dev/null; wait "$rec_pid" 2>/dev/null; rec_pid=""
}
whole() {  # recording, sound file: prints the verdict, status 0 when whole
  python3 - "$1" "$2" <<'EOF2'
import struct, sys, wave
def samples(raw):
    return struct.unpack("<%dh" % (len(raw) // 2), raw[: len(raw) // 2 * 2])
def audible(s):  # first and last sample above the noise floor
    idx = [i for i, v in enumerate(s) if abs(v) > 200]
    return (idx[0], idx[-1]) if idx else None
with wave.open(sys.argv[2]) as w:
    rate = w.getframerate()
    want = samples(w.readframes(w.getnframes()))
got = samples(open(sys.argv[1], "rb").read())
(w0, w1), g = audible(want), audible(got)
length = (w1 - w0) / rate
energy = sum(v * v for v in want[w0 : w1 + 1])
if not g:
    print(f"nothing of its {length:.3f} s recorded")
    sys.exit(1)
heard = (g[1] - g[0]) / rate
share = sum(v * v for v in got[g[0] : g[1] + 1]) / energy
print(f"{heard:.3f} s of its {length:.3f} s recorded, {share:.3f} of its energy")
sys.exit(0 if heard >= length - 0.005 and share >= 0.95 else 1)
EOF2
}
boom='80\n-115000 15000\n'
# P at a point far off the footprint: no boom; the three lines after it are dropped.
noboom='80\n-115000 900000\nx\nx\nx\n'
# The blip also as 24-bit stereo and as 8-bit samples: the player's other layouts.
mkdir src
for n in $names; do cp "$SOUNDS/$n" src/; done
python3 -c 'import struct, sys, wave
with wave.open("src/bubble.wav") as w:
    rate, frames = w.getframerate(), w.readframes(w.getnframes())
s = struct.unpack("<%dh" % (len(frames) // 2), frames)
def put(name, width, channels, data):
    w = wave.open(name, "wb"); w.setnchannels(channels); w.setsampwidth(width); w.setframerate(rate)
    w.writeframes(data); w.close()
put("src/bubble24.wav", 3, 2, b"".join(b"\0" + struct.pack("<h", v) for v in s for _ in (0, 1)))
put("src/bubble8.wav", 1, 1, bytes(128 + (v >> 8) for v in s))'
# Each run: the sound heard, the name it plays under, the silent partner, the run's
# status, the script. The opening boom's file ends in silence, which would hide a cut
# end: the blip, which is loud to its last sample, is also played as the waited
# opening sound. The end of a run by a failure (a table that cannot be created, 31)
# must let the sound end too.
for run in "expshrt|expshrt|explode|0|${boom}27\n600\n" \
           "bubble|expshrt|explode|0|${boom}27\n600\n" \
           "explode|explode|expshrt|0|${boom}27\n600\n" \
           "explode|explode|expshrt|31|${boom}307\nmissing/table.txt\n" \
           "bubble|bubble||0|${boom}259\n27\n600\n" \
           "bubble24|bubble||0|${boom}259\n27\n600\n" \
           "bubble8|bubble||0|${boom}259\n27\n600\n" \
           "splish|splish||0|${boom}259\n258\n27\n600\n" \
           "whoosh|whoosh||0|${noboom}600\n"; do
  IFS='|' read -r heard as quiet status script <<< "$run"
  rm -f ./*.wav
  cp "src/$heard.wav" "$as.wav"
  [ -n "$quiet" ] && silent "$quiet.wav"
  record "$heard.raw" "$script"
  verdict=$(whole "$heard.raw" "src/${heard%%[0-9]*}.wav")  # against the 16-bit original
  heard_whole=$?
  [ "$rc" -eq "$status" ] && [ "$heard_whole" -eq 0 ]
  check "$heard.wav played as $as.wav reaches the server whole (status $rc of $status; $verdict)" $? ||
    failed_run "$heard.err"
done

# A header whose fields disagree (a byte rate of 1 in a 2 KB file would be 2,000 s)
# is not played and holds nothing.
rm -f ./*.wav
cp "$SOUNDS/explode.wav" .
python3 -c 'import struct, sys
data = bytes(2000)
fmt = struct.pack("<4sIHHIIHH", b"fmt ", 16, 1, 1, 8000, 1, 2, 16)
body = b"WAVE" + fmt + b"data" + struct.pack("<I", len(data)) + data
open(sys.argv[1], "wb").write(b"RIFF" + struct.pack("<I", len(body)) + body)' expshrt.wav
record liar.raw "${boom}27\n600\n"
[ "$rc" -eq 0 ] && [ "$ms" -lt 20000 ]
check "an opening sound whose header lies holds nothing (status $rc, $ms ms)" $? || failed_run liar.err

# A true but long opening sound (a minute) holds the display a few seconds at most,
# and the end of the run waits for it a few seconds at most.
python3 -c 'import math, sys, wave
w = wave.open(sys.argv[1], "wb"); w.setnchannels(1); w.setsampwidth(1); w.setframerate(8000)
w.writeframes(bytes(128 + int(20 * math.sin(i / 3)) for i in range(60 * 8000))); w.close()' expshrt.wav
record long.raw "${boom}27\n600\n"
[ "$rc" -eq 0 ] && [ "$ms" -lt 20000 ]
check "a minute-long opening sound holds the run a few seconds at most (status $rc, $ms ms)" $? || failed_run long.err

if [ "$failures" -ne 0 ]; then
  echo "--- daemon log"; tail -n 20 daemon.log
  echo "--- parec"; cat parec.log
  echo "--- dral's standard error"; cat err.txt
fi
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
