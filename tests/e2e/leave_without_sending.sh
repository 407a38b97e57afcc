#!/usr/bin/env bash
# Escape, in either mode, and closing the window end the program with status
# 0 and leave no outbox file. Closing needs a window manager (Alt+F4).
source "$(dirname "$0")/e2e_lib.sh"

WriteMessage "$scratch/message.vtmsg" 'anna.berg@example.org' 'you@example.org' -- 'Hello'
mkdir "$scratch/outbox"

StartProgram E you@example.org "$scratch/message.vtmsg" "$scratch/outbox"
Keys Escape
ExpectEnd 0 "Escape in view mode"

StartProgram E you@example.org "$scratch/message.vtmsg" "$scratch/outbox"
Keys Return
Type 'an answer that is thrown away'
Keys Escape
ExpectEnd 0 "Escape in compose mode"

if [[ ${1:-} == --close ]]; then
  StartProgram E you@example.org "$scratch/message.vtmsg" "$scratch/outbox"
  Type 'typed before closing'
  Keys alt+F4
  ExpectEnd 0 "closing the window"
fi

[[ -z $(ls -A "$scratch/outbox") ]] || Fail "an outbox file was written: $(ls -A "$scratch/outbox")"
echo "left without sending"
