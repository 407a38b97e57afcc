#!/usr/bin/env bash
# A person opens a colleague's message, presses Enter (the focus rests on
# Reply), types an answer and sends it with the access key. Run in every
# language, each with its own access letters.
source "$(dirname "$0")/e2e_lib.sh"

languages=("E r s" "N a v" "F r e" "D a s")
WriteMessage "$scratch/message.vtmsg" 'anna.berg@example.org' 'you@example.org' 'team@example.org' \
  -- 'Hello,\r\nsee you at ten.\r\n'
printf 'Thanks, see you there.\r\n--------\r\nHello,\r\nsee you at ten.\r\n' >"$scratch/body"

for entry in "${languages[@]}"; do
  read -r language replyKey sendKey <<<"$entry"
  outbox="$scratch/outbox-$language"
  mkdir "$outbox"
  StartProgram "$language" you@example.org "$scratch/message.vtmsg" "$outbox"
  if [[ $language == E ]]; then
    Keys Return
  else
    Keys "alt+$replyKey"
  fi
  Type 'Thanks, see you there.'
  Keys "alt+$sendKey"
  ExpectEnd 0 "language $language"
  ExpectOutboxFile "$outbox" you@example.org anna.berg@example.org "$scratch/body"
  echo "language $language: replied and sent"
done
