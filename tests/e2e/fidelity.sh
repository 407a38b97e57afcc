#!/usr/bin/env bash
# Every byte value of a message body, invalid UTF-8 among them, survives the
# whole path: read, shown, replied to with a typed answer and sent. The byte
# 0 is dropped and reading stops at the byte 26, as the file format says.
source "$(dirname "$0")/e2e_lib.sh"

AllBytesExcept26() {
  local i
  for i in $(seq 1 255); do
    [[ $i -eq 26 ]] || printf "\\$(printf %03o "$i")"
  done
}

{
  printf 'anna.berg@example.org\r\ndate\r\nyou@example.org\r\n\r\n'
  AllBytesExcept26
  printf 'lone\rCR lone\nLF \xc0\xaf \xed\xa0\x80 \xe2\x80\xa8 \xc2\xa0 \xe2\x82 end\x00s'
  printf '\x1aafter the end'
} >"$scratch/message.vtmsg"
{
  printf 'ok\r\n--------\r\n'
  AllBytesExcept26
  printf 'lone\rCR lone\nLF \xc0\xaf \xed\xa0\x80 \xe2\x80\xa8 \xc2\xa0 \xe2\x82 ends'
} >"$scratch/body"

mkdir "$scratch/outbox"
StartProgram E you@example.org "$scratch/message.vtmsg" "$scratch/outbox"
Keys Return
Type 'ok'
Keys alt+s
ExpectEnd 0 "Send"
ExpectOutboxFile "$scratch/outbox" you@example.org anna.berg@example.org "$scratch/body"
echo "every byte came back"
