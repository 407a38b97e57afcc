#!/usr/bin/env bash
# Accented letters typed the way many keyboards type them: a dead key, then the
# letter, and a compose sequence. The toolkit's input context composes them and
# the body takes the composed character as typed text.
source "$(dirname "$0")/e2e_lib.sh"

WriteMessage "$scratch/message.vtmsg" 'you@example.org' 'anna.berg@example.org' -- 'Hello'
printf 'caf\xc3\xa9 na\xc3\xafve \xc3\xa5 Hello' >"$scratch/body"

mkdir "$scratch/outbox"
StartProgram E you@example.org "$scratch/message.vtmsg" "$scratch/outbox"
Type 'caf'
Keys dead_acute e
Type ' na'
Keys dead_diaeresis i
Type 've '
Keys Multi_key a a
Keys space
Keys alt+s
ExpectEnd 0 "Send"
ExpectOutboxFile "$scratch/outbox" you@example.org anna.berg@example.org "$scratch/body"
echo "dead keys and compose sequences were composed"
