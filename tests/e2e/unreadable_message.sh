#!/usr/bin/env bash
# A message file that exists but cannot be read: the error box, and once it is
# closed the program ends with status 1, never showing the message window and
# writing nothing. Reading /proc/self/mem at offset 0 fails with EIO, even as root.
source "$(dirname "$0")/e2e_lib.sh"

outbox="$scratch/outbox"
mkdir "$outbox"
"$VELTRANE_MAIL" E you@example.org /proc/self/mem "$outbox" >"$scratch/stdout" 2>"$scratch/stderr" &
programPid=$!
box=$(timeout 20 xdotool search --all --sync --onlyvisible --pid "$programPid" --name '^Veltrane Mail$' |
  head -n 1) || Fail "no error box appeared: $(cat "$scratch/stderr")"
WaitForFocus "$box"
# The box is the program's only window: the message window's caption would
# carry the gap after the title.
if xdotool search --all --onlyvisible --pid "$programPid" --name '^Veltrane Mail   ' >/dev/null; then
  Fail "the message window was shown beside the error box"
fi
Keys Return
ExpectEnd 1 "closing the error box"
[[ -z "$(ls -A "$outbox")" ]] || Fail "the outbox is not empty: $(ls -A "$outbox")"
[[ ! -s $scratch/stdout ]] || Fail "wrote to standard output: $(cat "$scratch/stdout")"
echo "an unreadable message file showed the error box and ended with status 1"
