#!/usr/bin/env bash
# Send into a missing outbox shows the error box; the Escape that closes the
# box leaves the window open with the answer; once the outbox exists, a
# second Send delivers exactly once.
source "$(dirname "$0")/e2e_lib.sh"

WriteMessage "$scratch/message.vtmsg" 'anna.berg@example.org' 'you@example.org' -- 'Hello'
outbox="$scratch/outbox"
printf 'Answer\r\n--------\r\nHello' >"$scratch/body"

StartProgram E you@example.org "$scratch/message.vtmsg" "$outbox"
Keys Return
Type 'Answer'
Keys alt+s
ExpectErrorBox "Send into a missing outbox"
Keys Escape
StillRunning || Fail "the Escape that closed the error box ended the program"
[[ ! -e $outbox ]] || Fail "the outbox was created"

mkdir "$outbox"
RefocusProgram
Keys alt+s
ExpectEnd 0 "the second Send"
ExpectOutboxFile "$outbox" you@example.org anna.berg@example.org "$scratch/body"
echo "failed Send kept the window; the second Send delivered once"
