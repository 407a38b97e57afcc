#!/usr/bin/env bash
# A message file that exists but cannot be read: the error box, and once it is
# closed the program ends with status 1, never showing the message window and
# writing nothing. Reading /proc/self/mem at offset 0 fails with EIO, even as root.
source "$(dirname "$0")/e2e_lib.sh"

outbox="$scratch/outbox"
mkdir "$outbox"
"$VELTRANE_MAIL" E you@example.org /proc/self/mem "$outbox" >"$scratch/stdout" 2>"$scratch/stderr" &
programPid=$!
box=$(timeout 20 xdotool search --sync --onlyvisible --pid "$programPid" --name '^Veltrane Mail$' |
  head -n 1) || Fail "no error box appeared: $(cat "$scratch/stderr")"
WaitForFocus "$box"
Keys Return
ExpectEnd 1 "closing the error box"
[[ -z "$(ls -A "$outbox")" ]] || Fail "the outbox is not empty: $(ls -A "$outbox")"
echo "an unreadable message file showed the error box and ended with status 1"
