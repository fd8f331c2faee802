#!/bin/bash
# mksounds writes one file for each name that `mksounds --list` gives and nothing
# else; run again, it leaves files that are already right alone and mends one that
# is not.
# Usage: mksounds_files.sh MKSOUNDS
set -uo pipefail
MKSOUNDS=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/dral_mksounds.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
check() {  # name, condition result
  if [ "$2" -eq 0 ]; then echo "ok   $1"; else failures=$((failures + 1)); echo "FAIL $1"; fi
}

names=$("$MKSOUNDS" --list)
check "--list names the sounds" $([ -n "$names" ]; echo $?)
"$MKSOUNDS" "$work/out"
check "writing the sounds succeeds" $?
listed=$(printf '%s\n' $names | sort)
written=$(ls "$work/out" | sort)
[ "$listed" = "$written" ]
check "the files written are the names listed (listed: $(echo $listed); written: $(echo $written))" $?
ok=0
for n in $names; do
  [ "$(head -c 4 "$work/out/$n")" = RIFF ] || { echo "not a RIFF file: $n"; ok=1; }
done
check "each is a RIFF file" $ok

first=$(echo $names | cut -d' ' -f1)
cp "$work/out/$first" "$work/right"
touch -d '2001-01-01 00:00:00' "$work/out"/*
echo broken > "$work/out/$first"
touch -d '2001-01-01 00:00:00' "$work/out/$first"
"$MKSOUNDS" "$work/out"
cmp -s "$work/out/$first" "$work/right"
check "a file that is not right is written again" $?
ok=0
for n in $names; do
  [ "$n" = "$first" ] && continue
  [ "$(stat -c %Y "$work/out/$n")" = "$(date -d '2001-01-01 00:00:00' +%s)" ] || { echo "touched: $n"; ok=1; }
done
check "files already right are left alone" $ok
leftover=$(ls -A "$work/out" | grep -v '\.wav$')
check "nothing else is left in the folder" $([ -z "$leftover" ]; echo $?)

[ "$failures" -eq 0 ]
