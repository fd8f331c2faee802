#!/bin/bash
# Whole-program runs of dral whose outputs cannot be written: each output in turn is
# pointed at /dev/full (writes fail with "no space left") or put in a folder the run
# may not write. Every such run ends with the input/output error box naming the
# channel and the file, and the failure number as its status; it never says it
# succeeded, never crashes, and leaves the settings file as it was.
# Usage: output_failures.sh DRAL MKDEMO
set -uo pipefail
DRAL=$1
MKDEMO=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/dral_outfail.XXXXXX")
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
# The runs of another user must reach the cases.
chmod 755 "$work"
cd "$work" || exit 1
failures=0
passes=0
skips=0
check() {  # name, condition result
  if [ "$2" -eq 0 ]; then passes=$((passes + 1)); echo "ok   $1"; else failures=$((failures + 1)); echo "FAIL $1"; fi
}
run() { timeout 60 "$@"; }

mkdir demo && "$MKDEMO" --out demo >/dev/null || { echo "FAIL mkdemo"; exit 1; }
printf '>BADTAG \0\0\0\0\0\0\0\0' > demo/BAD.qwk
echo "leak:libfontconfig.so" > lsan.supp
chmod 644 lsan.supp
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp"
export QT_QPA_PLATFORM=offscreen

# Runs in a folder without write permission need a user whom permissions bind: as
# root, the user nobody through setpriv. The program is copied where that user can
# reach it when its own folder is closed to others.
ASUSER=""
nobody_reason=""
if [ "$(id -u)" -eq 0 ]; then
  if ! command -v setpriv >/dev/null; then
    nobody_reason="setpriv is missing (Debian package util-linux)"
  else
    ASUSER="setpriv --reuid=65534 --regid=65534 --clear-groups"
    if ! $ASUSER test -x "$DRAL"; then
      mkdir bin && cp "$DRAL" bin/ && cp "$(dirname "$DRAL")"/*.rtf bin/ 2>/dev/null
      chmod -R a+rX bin
      DRAL=$work/bin/$(basename "$DRAL")
    fi
    $ASUSER test -x "$DRAL" || nobody_reason="the user nobody cannot run $DRAL"
  fi
fi

# A full disk: a small file system of its own (tmpfs), mounted in a mount namespace
# of the case's own, which needs the right to mount (root, or a user namespace).
DISK=(unshare -m)
[ "$(id -u)" -eq 0 ] || DISK=(unshare -rm)
disk_reason=""
mkdir probe
"${DISK[@]}" mount -t tmpfs -o size=1m tmpfs probe 2>/dev/null ||
  disk_reason="no small file system can be mounted here (unshare and mount of tmpfs refused)"
rmdir probe

bms=DEMO_-0115000_00015000.bms          # the boom file of the point below
point='80\n-115000 15000\n'             # P at a point of the demo's footprint
old_aux="$(printf '%-58s%5d\n' "Kept title" 10; for i in 2 3 4 5; do printf '%-58s%5d\n' "" 0; done
  printf '%10.2f%10.2f\n' 0.78 -0.94 0.76 0 0.03 -0.04
  for i in 1 2 3 4 5 6; do printf '%10.2f%10.2f%10.2f%10.2f%10.2f%10.2f\n' 1 2 3 4 5 6; done)"

# One case a line: name | how the output is spoiled | the file the box must name |
# status | script lines (printf form) | case | files made writable beforehand |
# files that hold earlier contents beforehand and must keep them | a line the box
# must show below the file's name (the system's reason).
#   full    a symbolic link named like the output points to /dev/full
#   typed   the script gives /dev/full where the program reads the file's name
#   ro      the folder cannot be written: the run is made by the user nobody
#   disk    the folder is a file system with no room left
#   inodes  the folder is a file system with room but no inode left for a new file
#   limit   the run is made under a file-size limit (ulimit -f) of 64 KB, which the
#           contour scratch file and the settings file fit and the table and the
#           picture do not
cases="
settings file on a full device|full|DEMO.aux|33|600\n|demo|||No space left on device
settings file on a full disk|disk|DEMO.aux|33|600\n|demo|||No space left on device
settings file on a disk without inodes left|inodes|DEMO.aux|31|600\n|demo|||No space left on device
settings file in a read-only folder|ro|DEMO.aux|31|600\n|demo|
table file .pdx on a full device|full|DEMO_psf.pdx|33|307\n600\n|demo||DEMO_psf.grd DEMO_psf_CART.grd|No space left on device
table file .pdx on a full disk|disk|DEMO_psf.pdx|33|307\n600\n|demo||DEMO_psf.pdx DEMO_psf.grd DEMO_psf_CART.grd|No space left on device
table file .pdx on a disk without inodes left|inodes|DEMO_psf.pdx|31|307\n600\n|demo||DEMO_psf.pdx DEMO_psf.grd DEMO_psf_CART.grd|No space left on device
table file .pdx over a file-size limit|limit|DEMO_psf.pdx|33|307\n600\n|demo||DEMO_psf.pdx DEMO_psf.grd DEMO_psf_CART.grd|File too large
table file .pdx in a read-only folder|ro|DEMO_psf.pdx|31|307\n600\n|demo|
grid file .grd on a full device|full|DEMO_psf.grd|33|307\n600\n|demo||DEMO_psf.pdx DEMO_psf_CART.grd|No space left on device
grid file .grd in a read-only folder|ro|DEMO_psf.grd|31|307\n600\n|demo|DEMO_psf.pdx
grid file _CART.grd on a full device|full|DEMO_psf_CART.grd|33|307\n600\n|demo||DEMO_psf.pdx DEMO_psf.grd|No space left on device
grid file _CART.grd in a read-only folder|ro|DEMO_psf_CART.grd|31|307\n600\n|demo|DEMO_psf.pdx DEMO_psf.grd
table and grid files of the next metric on a full device|full|DEMO_dBC.grd|33|307\n312\n307\n600\n|demo|||No space left on device
boom file .bms on a full device|full|$bms|33|${point}27\n600\n|demo|||No space left on device
boom file .bms on a full disk|disk|$bms|33|${point}27\n600\n|demo||$bms|No space left on device
boom file .bms in a read-only folder|ro|$bms|31|${point}27\n600\n|demo|
point display's signature table named /dev/full|typed|/dev/full|33|${point}307\n/dev/full\n27\n600\n|demo|||No space left on device
point display's spectrum table named /dev/full|typed|/dev/full|33|${point}83\n307\n/dev/full\n27\n600\n|demo|||No space left on device
point display's table in a read-only folder|ro|sig.txt|31|${point}307\nsig.txt\n27\n600\n|demo|$bms
ac2grnd.txt on a full device|full|ac2grnd.txt|33|${point}103\n27\n600\n|demo|||No space left on device
ac2grnd.txt in a read-only folder|ro|ac2grnd.txt|31|${point}103\n27\n600\n|demo|$bms
test.pcx on a full device|full|test.pcx|33|${point}312\n27\n600\n|demo|
test.pcx over a file-size limit|limit|test.pcx|33|${point}312\n27\n600\n|demo||test.pcx|File too large
test.pcx in a read-only folder|ro|test.pcx|31|${point}312\n27\n600\n|demo|$bms
status file fort.69 on a full device|full|fort.69|33|600\n|bad|
status file fort.69 in a read-only folder|ro|fort.69|31|600\n|bad|
"

# One case, run in its own folder (the working directory): the folder is laid out,
# the output spoiled, the program run and what it left checked. Exits 0 when right.
one_case() {
  if [ "$how" = disk ] || [ "$how" = inodes ]; then cp ../demo/* .; else ln ../demo/* .; fi
  printf "$script" > s.scr
  # Every case starts from a settings file of its own, which no failure may touch.
  printf '%s\n' "$old_aux" > DEMO.aux
  [ "$how" = full ] && { rm -f "$file"; ln -s /dev/full "$file"; }
  for w in $writable; do : > "$w"; chmod 666 "$w"; done
  for k in $kept; do rm -f "$k"; echo "earlier $k" > "$k"; done
  if [ "$how" = disk ]; then
    # What room is left is taken, to the last page.
    dd if=/dev/zero of=filler bs=64k 2>/dev/null
    dd if=/dev/zero of=filler2 bs=4k 2>/dev/null
  fi
  if [ "$how" = inodes ]; then
    # Every inode left is taken; room stays.
    mkdir inodes
    i=0
    while : 2>/dev/null > "inodes/$i"; do i=$((i + 1)); done
  fi
  # What the run says is kept outside the folder, which may have no room for it.
  local out=$work/c$n.out err=$work/c$n.err caseword=DEMO rc ok=0
  [ "$case" = bad ] && caseword=BAD
  if [ "$how" = ro ]; then
    chmod 555 .
    run $ASUSER "$DRAL" "$caseword" -s.scr >"$out" 2>"$err"
    rc=$?
    chmod 755 .
  elif [ "$how" = limit ]; then
    # The limit binds every write to a file, its messages too: they go through a pipe.
    (ulimit -f 64 && exec timeout 60 "$DRAL" "$caseword" -s.scr 2>&1) | cat >"$err"
    rc=${PIPESTATUS[0]}
    out=$err
  else
    run "$DRAL" "$caseword" -s.scr >"$out" 2>"$err"
    rc=$?
  fi
  [ "$rc" -eq "$status" ] || { echo "  status $rc, not $status"; ok=1; }
  grep -q "Input/output error $status" "$err" || { echo "  no box with failure $status"; ok=1; }
  # The channel and the file, on the box's second line; a picture has no channel
  # and is named on the line after.
  if [ "$file" = test.pcx ]; then
    grep -A1 "^Channel 0, file (none)$" "$err" | tail -n 1 | grep -qF "$file" || { echo "  box does not name $file"; ok=1; }
  else
    grep -q "^Channel [0-9]*, file \"\(\./\|$PWD/\)\?$file\"" "$err" || { echo "  box does not name channel and $file"; ok=1; }
  fi
  ! grep -qi "success" "$out" "$err" || { echo "  success reported"; ok=1; }
  ! grep -q "Sanitizer\|runtime error:" "$err" || { echo "  sanitizer report"; ok=1; }
  if [ -n "$reason" ] && [ "$file" = test.pcx ]; then
    # The picture's line names the file and then the reason.
    grep -A1 "^Channel 0, file (none)$" "$err" | tail -n 1 | grep -q ": $reason$" || { echo "  box does not say \"$reason\""; ok=1; }
  elif [ -n "$reason" ]; then
    grep -A1 "^Channel [0-9]*, file .*$file\"$" "$err" | tail -n 1 | grep -qxF "$reason" || { echo "  box does not say \"$reason\""; ok=1; }
  fi
  for k in $kept; do [ "$(cat "$k")" = "earlier $k" ] || { echo "  $k not kept"; ok=1; }; done
  if [ ! -L DEMO.aux ]; then [ "$(cat DEMO.aux)" = "$old_aux" ] || { echo "  settings file changed"; ok=1; }; fi
  ! ls -A | grep -q '^\.dral\.' || { echo "  replacement file left behind"; ok=1; }
  if [ "$how" = full ]; then [ "$(readlink "$file")" = /dev/full ] || { echo "  link replaced"; ok=1; }; fi
  [ "$ok" -eq 0 ] || sed 's/^/  | /' "$err"
  return "$ok"
}

export DRAL old_aux ASUSER work
n=0
while IFS='|' read -r name how file status script case writable kept reason; do
  [ -n "$name" ] || continue
  n=$((n + 1))
  skip=""
  [ "$how" = ro ] && skip=$nobody_reason
  [ "$how" = disk ] || [ "$how" = inodes ] && skip=$disk_reason
  if [ -n "$skip" ]; then
    skips=$((skips + 1))
    echo "skip $name: $skip"
    continue
  fi
  d=$work/c$n
  mkdir "$d"
  export n name how file status script case writable kept reason
  if [ "$how" = disk ] || [ "$how" = inodes ]; then
    # A small disk of its own, in a mount namespace of its own: gone with the run.
    opts=size=24m
    [ "$how" = inodes ] && opts=size=24m,nr_inodes=64
    "${DISK[@]}" bash -c "$(declare -f run one_case); mount -t tmpfs -o $opts tmpfs '$d' && cd '$d' && one_case"
  else
    (cd "$d" && one_case)
  fi
  check "$name: status $status" $?
  rm -rf "$d" "$d.out" "$d.err"
done <<< "$cases"

# Not a failure: in a folder the run may not write, the settings, table and grid files
# that it may write are written in place, and the run ends normally. The settings
# file comes in with levels without decimals and goes out with two.
if [ -n "$nobody_reason" ]; then
  skips=$((skips + 1))
  echo "skip files written in place in a read-only folder: $nobody_reason"
else
  d=$work/inplace
  mkdir "$d"
  (
    cd "$d" || exit 1
    ln ../demo/* .
    printf '307\n600\n' > s.scr
    printf '%s\n' "$old_aux" | sed '9,14s/\.00/   /g' > DEMO.aux
    for w in DEMO.aux DEMO_psf.pdx DEMO_psf.grd DEMO_psf_CART.grd; do [ -e "$w" ] || : > "$w"; chmod 666 "$w"; done
    chmod 555 .
    run $ASUSER "$DRAL" DEMO -s.scr >../inplace.out 2>../inplace.err
    rc=$?
    chmod 755 .
    ok=0
    [ "$rc" -eq 0 ] || { echo "  status $rc"; sed 's/^/  | /' ../inplace.err; ok=1; }
    [ "$(cat DEMO.aux)" = "$old_aux" ] || { echo "  settings file not written in place"; ok=1; }
    for f in DEMO_psf.pdx DEMO_psf.grd DEMO_psf_CART.grd; do [ -s "$f" ] || { echo "  $f empty"; ok=1; }; done
    exit "$ok"
  )
  check "settings, table and grid files that may be written are written in place in a read-only folder" $?
  rm -rf "$d"
fi

# A case name of 251 characters keeps its settings file (255 characters), but its
# table file's name (259) is longer than the system allows: F7 fails to open it (31)
# and says why, before anything is written; the settings file is not touched.
d=$work/longname
mkdir "$d"
(
  cd "$d" || exit 1
  long=$(printf 'L%.0s' $(seq 251))
  ln ../demo/DEMO.qwk "$long.qwk"
  printf '%s\n' "$old_aux" > "$long.aux"
  printf '307\n600\n' > s.scr
  run "$DRAL" "$long" -s.scr >../longname.out 2>../longname.err
  rc=$?
  ok=0
  [ "$rc" -eq 31 ] || { echo "  status $rc, not 31"; ok=1; }
  grep -A1 "Input/output error 31: the file cannot be opened$" ../longname.err | grep -q "^Channel [0-9]*, file \".*/${long}_psf.pdx\"$" ||
    { echo "  box does not name the table file"; ok=1; }
  grep -A1 "^Channel [0-9]*, file" ../longname.err | tail -n 1 | grep -qx "File name too long" || { echo "  box does not say why"; ok=1; }
  [ "$(cat "$long.aux")" = "$old_aux" ] || { echo "  settings file changed"; ok=1; }
  [ "$(ls -A | sort | tr '\n' ' ')" = "$long.aux $long.qwk s.scr " ] || { echo "  left: $(ls -A)"; ok=1; }
  [ "$ok" -eq 0 ] || sed 's/^/  | /' ../longname.err
  exit "$ok"
)
check "table file whose name is too long: status 31, the box says why" $?
rm -rf "$d"

# A case name of 240 characters keeps its settings file, but the boom file of a point
# (the name and 22 more) is longer than the system allows: P fails to open it (31) and
# says why; the settings file is not touched.
d=$work/longboom
mkdir "$d"
(
  cd "$d" || exit 1
  long=$(printf 'L%.0s' $(seq 240))
  for f in ../demo/DEMO.*; do ln "$f" "$long.${f##*.}"; done
  printf '%s\n' "$old_aux" > "$long.aux"
  printf "${point}27\n600\n" > s.scr
  run "$DRAL" "$long" -s.scr >../longboom.out 2>../longboom.err
  rc=$?
  ok=0
  [ "$rc" -eq 31 ] || { echo "  status $rc, not 31"; ok=1; }
  grep -A1 "Input/output error 31: the file cannot be opened$" ../longboom.err | grep -q "^Channel [0-9]*, file \".*${long}_-0115000_00015000.bms\"$" ||
    { echo "  box does not name the boom file"; ok=1; }
  grep -A1 "^Channel [0-9]*, file" ../longboom.err | tail -n 1 | grep -qx "File name too long" || { echo "  box does not say why"; ok=1; }
  [ "$(cat "$long.aux")" = "$old_aux" ] || { echo "  settings file changed"; ok=1; }
  ! ls -A | grep -q '^\.dral\.' || { echo "  new file left behind"; ok=1; }
  [ "$ok" -eq 0 ] || sed 's/^/  | /' ../longboom.err
  exit "$ok"
)
check "boom file whose name is too long: status 31, the box says why" $?
rm -rf "$d"

# A shared folder (mode 1777, as /tmp) holding a settings file that another user owns
# and lets everyone write: the folder refuses the rename, so the file is written in
# place, as in a read-only folder, and keeps its owner. It comes in with levels without
# decimals and goes out with two.
if [ -n "$nobody_reason" ]; then
  skips=$((skips + 1))
  echo "skip settings file of another owner in a shared folder: $nobody_reason"
else
  d=$work/sticky
  mkdir "$d"
  (
    cd "$d" || exit 1
    ln ../demo/* .
    printf '600\n' > s.scr
    printf '%s\n' "$old_aux" | sed '9,14s/\.00/   /g' > DEMO.aux
    chmod 666 DEMO.aux
    chmod 1777 .
    run $ASUSER "$DRAL" DEMO -s.scr >../sticky.out 2>../sticky.err
    rc=$?
    chmod 755 .
    ok=0
    [ "$rc" -eq 0 ] || { echo "  status $rc"; sed 's/^/  | /' ../sticky.err; ok=1; }
    [ "$(cat DEMO.aux)" = "$old_aux" ] || { echo "  settings file not written in place"; ok=1; }
    [ "$(stat -c %u DEMO.aux)" = "$(id -u)" ] || { echo "  settings file changed owner"; ok=1; }
    ! ls -A | grep -q '^\.dral\.' || { echo "  new file left behind"; ok=1; }
    exit "$ok"
  )
  check "settings file of another owner in a shared sticky folder is written in place" $?
  rm -rf "$d"
fi

# F7's three files where one of them can be neither renamed over nor written in place:
# the user nobody, in a read-only folder (555) and in a shared sticky folder (1777), with
# the table and the Cartesian grid file open to all (666) and the grid file not (644),
# all three owned by another user. The run ends with 31 naming the grid file, and all
# three earlier files stay as they were: F7 decides for the three before touching any.
if [ -n "$nobody_reason" ]; then
  skips=$((skips + 1))
  echo "skip F7's set of files with one that cannot be replaced: $nobody_reason"
else
  for mode in 555 1777; do
    d=$work/set$mode
    mkdir "$d"
    (
      cd "$d" || exit 1
      ln ../demo/* .
      printf '307\n600\n' > s.scr
      printf '%s\n' "$old_aux" > DEMO.aux
      chmod 666 DEMO.aux
      for f in DEMO_psf.pdx DEMO_psf.grd DEMO_psf_CART.grd; do echo "OLD $f" > "$f"; chmod 666 "$f"; done
      chmod 644 DEMO_psf.grd
      chmod "$mode" .
      run $ASUSER "$DRAL" DEMO -s.scr >../set.out 2>../set.err
      rc=$?
      chmod 755 .
      ok=0
      [ "$rc" -eq 31 ] || { echo "  status $rc, not 31"; ok=1; }
      grep -A1 "Input/output error 31: the file cannot be opened$" ../set.err | grep -q "^Channel [0-9]*, file \".*DEMO_psf.grd\"$" ||
        { echo "  box does not name the grid file"; ok=1; }
      for f in DEMO_psf.pdx DEMO_psf.grd DEMO_psf_CART.grd; do
        [ "$(cat "$f")" = "OLD $f" ] || { echo "  $f changed ($(stat -c %s "$f") bytes)"; ok=1; }
      done
      ! ls -A | grep -q '^\.dral\.' || { echo "  new file left behind"; ok=1; }
      [ "$ok" -eq 0 ] || sed 's/^/  | /' ../set.err
      exit "$ok"
    )
    check "F7 in a $mode folder with a grid file that cannot be replaced: status 31, all three files kept" $?
    rm -rf "$d"
  done
fi

echo "$passes passed, $failures failed, $skips skipped"
[ "$failures" -eq 0 ]
