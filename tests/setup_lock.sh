#!/bin/bash
# tools/setup.sh while another package manager run holds apt's locks, with fake dpkg,
# apt-get and sudo on PATH so that nothing is really installed. The fake apt-get fails
# with apt's own lock messages as many times as a case asks, then succeeds.
# Usage: setup_lock.sh SETUP_SH
set -uo pipefail
SETUP=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/dral_setup.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # name, condition result
  if [ "$2" -eq 0 ]; then echo "ok   $1"; else failures=$((failures + 1)); echo "FAIL $1"; fi
}

mkdir "$work/bin"
# Every package is missing unless FAKE_INSTALLED is set.
cat > "$work/bin/dpkg" <<'FAKE'
#!/bin/bash
[ -n "${FAKE_INSTALLED:-}" ]
FAKE
# Each call is logged. "update" is refused FAKE_UPDATE_LOCKED times for the lock of the
# package lists, "install" FAKE_INSTALL_LOCKED times for dpkg's frontend lock, with
# the messages apt 2.6 gives; FAKE_INSTALL_ERROR makes install fail for another reason.
cat > "$work/bin/apt-get" <<'FAKE'
#!/bin/bash
echo "$*" >> "$FAKE_LOG"
verb=$1
tries=$(grep -c "^$verb " "$FAKE_LOG")
case $verb in
  update)
    if ((tries <= FAKE_UPDATE_LOCKED)); then
      echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
      echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
      exit 100
    fi ;;
  install)
    if [ -n "${FAKE_INSTALL_ERROR:-}" ]; then
      echo "E: Unable to locate package $FAKE_INSTALL_ERROR" >&2
      exit 100
    fi
    if ((tries <= FAKE_INSTALL_LOCKED)); then
      echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 777 (unattended-upgr)" >&2
      echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
      exit 100
    fi
    echo "installed: ${*:2}" ;;
esac
exit 0
FAKE
printf '#!/bin/bash\nexec "$@"\n' > "$work/bin/sudo"
chmod +x "$work/bin/"*

# One case: a name, then VAR=value settings for the run, bounded so that a script that
# waits for good fails instead of hanging. Leaves its status in $status,
# its output in $out, its errors in $err, and apt-get's calls in $work/<name>.log.
run_case() {
  local name=$1; shift
  : > "$work/$name.log"
  status=0
  env PATH="$work/bin:$PATH" FAKE_LOG="$work/$name.log" FAKE_UPDATE_LOCKED=0 FAKE_INSTALL_LOCKED=0 \
      DRAL_SETUP_LOCK_POLL=0.1 "$@" \
      timeout 120 bash "$SETUP" > "$work/$name.out" 2> "$work/$name.err" || status=$?
  out=$(< "$work/$name.out")
  err=$(< "$work/$name.err")
}
calls() { grep -c "^$2 " "$work/$1.log"; }

# The lists' lock, then dpkg's lock, held for a while: waited for, and everything
# missing installed in the end, saying once per step who held the lock.
run_case released FAKE_UPDATE_LOCKED=2 FAKE_INSTALL_LOCKED=3
check "locks released: succeeds" "$([ "$status" -eq 0 ]; echo $?)"
check "locks released: update tried until the lock was free" "$([ "$(calls released update)" -eq 3 ]; echo $?)"
check "locks released: install tried until the lock was free" "$([ "$(calls released install)" -eq 4 ]; echo $?)"
check "locks released: the whole list installed" \
  "$(grep -q '^installed: -y -qq cmake ninja-build .* pulseaudio pulseaudio-utils$' <<<"$out"; echo $?)"
check "locks released: says whose lock it waits for, once per step" \
  "$([ "$(grep -c '^setup.sh: waiting' <<<"$err")" -eq 2 ] &&
     grep -q 'lists/lock. It is held by process 4242 (apt-get)' <<<"$err" &&
     grep -q 'lock-frontend. It is held by process 777 (unattended-upgr)' <<<"$err"; echo $?)"

# A lock never released: after the limit, fails with apt's status and names the holder;
# nothing is installed. (How many tries fit into the limit depends on the machine's load.)
run_case held DRAL_SETUP_LOCK_WAIT=1 FAKE_INSTALL_LOCKED=1000000
check "lock held: fails with apt's status" "$([ "$status" -eq 100 ]; echo $?)"
check "lock held: gives up naming the holder" \
  "$(grep -A1 '^setup.sh: gave up after 1 s waiting for apt'"'"'s lock; still held:$' <<<"$err" |
     grep -qx 'E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 777 (unattended-upgr)'; echo $?)"
check "lock held: nothing installed" "$(! grep -q '^installed' <<<"$out"; echo $?)"

# Any other failure is not waited on: it fails at once with apt's message.
run_case other FAKE_INSTALL_ERROR=nosuchpkg
check "other failure: fails with apt's status" "$([ "$status" -eq 100 ]; echo $?)"
check "other failure: not tried again" "$([ "$(calls other install)" -eq 1 ]; echo $?)"
check "other failure: apt's message passed on" \
  "$([ "$err" = "E: Unable to locate package nosuchpkg" ]; echo $?)"

# Everything already installed: apt-get is not run at all.
run_case present FAKE_INSTALLED=1
check "all present: succeeds without apt-get" "$([ "$status" -eq 0 ] && [ ! -s "$work/present.log" ]; echo $?)"

if ((failures)); then echo "$failures failed"; exit 1; fi
