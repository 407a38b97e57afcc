#!/usr/bin/env bash
# A person reads a long message by keyboard alone: with the focus resting on
# Reply, Page Down shows more of the body and Ctrl+Home brings back its start,
# the focus still on Reply, so that Space then replies. WINDOW_DIGEST names
# the tool that tells whether the window's picture changed.
source "$(dirname "$0")/e2e_lib.sh"

body=
for line in $(seq 120); do
  body+="Line $line of a long message.\r\n"
done
WriteMessage "$scratch/message.vtmsg" 'anna.berg@example.org' 'you@example.org' -- "$body"
printf "Read it all.\r\n--------\r\n$body" >"$scratch/body"
outbox="$scratch/outbox"
mkdir "$outbox"

# The window's picture once painting has settled: the same twice in a row.
SettledPicture() {
  local last='' now
  for _ in $(seq 50); do
    now=$("$WINDOW_DIGEST" "$programWindow") || Fail "cannot read the window's picture"
    [[ $now == "$last" ]] && { echo "$now"; return 0; }
    last=$now
    sleep 0.1
  done
  Fail "the window kept changing"
}

StartProgram E you@example.org "$scratch/message.vtmsg" "$outbox"
start=$(SettledPicture)
Keys Next
[[ $(SettledPicture) != "$start" ]] || Fail "Page Down on Reply did not scroll the body"
Keys ctrl+End ctrl+Home
[[ $(SettledPicture) == "$start" ]] || Fail "Ctrl+Home did not bring back the body's start"
Keys space
Type 'Read it all.'
Keys alt+s
ExpectEnd 0 "Send after reading by keyboard"
ExpectOutboxFile "$outbox" you@example.org anna.berg@example.org "$scratch/body"
echo "the body scrolled from Reply, which kept the focus and replied"
