#!/usr/bin/env bash
# A person composing a message selects with the mouse (dragging over a line,
# double-clicking a word, triple-clicking a line), copies with Ctrl+C and
# pastes with Ctrl+V, and pastes the primary selection with the middle button
# where the pointer is. Other programs see each selection, and what another
# program offers on the clipboard and as the primary selection pastes in too.
# xclip stands in for the other program.
source "$(dirname "$0")/e2e_lib.sh"

offerPids=()
trap 'StopOffers; rm -rf "$scratch"' EXIT

# ExpectSelection NAME TEXT: the X selection NAME (primary or clipboard) comes
# to hold TEXT (printf escapes), as another program pasting it gets it. The
# program answers for its selection only once it has taken the gesture in.
ExpectSelection() {
  printf "$2" >"$scratch/wanted"
  for _ in $(seq 50); do
    if xclip -o -selection "$1" >"$scratch/selection" 2>/dev/null &&
      cmp -s "$scratch/wanted" "$scratch/selection"; then
      return 0
    fi
    sleep 0.1
  done
  Fail "the $1 selection holds '$(cat "$scratch/selection")', not '$(cat "$scratch/wanted")'"
}

# Offer NAME TEXT: another program owns the X selection NAME with TEXT. It
# goes on offering until the program has ended, since only then is it sure
# that the paste has fetched the text.
Offer() {
  printf "$2" | xclip -quiet -selection "$1" 2>/dev/null &
  offerPids+=($!)
  ExpectSelection "$1" "$2"
}

StopOffers() {
  local pid
  for pid in "${offerPids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  offerPids=()
}

# Click BUTTON COUNT: clicks in quick succession, then waits out the
# double-click interval, so that the next gesture counts on its own.
Click() {
  xdotool click --repeat "$2" --delay 80 "$1"
  sleep 0.6
}

WriteMessage "$scratch/message.vtmsg" 'you@example.org' 'team@example.org' \
  -- 'Wonderful news today\r\nsecond line here\r\nthird\r\n'
mkdir "$scratch/outbox"
StartProgram E you@example.org "$scratch/message.vtmsg" "$scratch/outbox"
FindBody

# Dragged over the whole first line, copied, and pasted at the end.
MouseToBody 1 start
xdotool mousedown 1
MouseToBody 1 end
xdotool mouseup 1
ExpectSelection primary 'Wonderful news today'
Keys ctrl+c
ExpectSelection clipboard 'Wonderful news today'
Keys ctrl+End ctrl+v

# A double-clicked word pastes at the end of the third line, past which the
# middle button is pressed.
MouseToBody 2 word
Click 1 2
ExpectSelection primary 'second'
MouseToBody 3 end
Click 2 1

# A triple-clicked line, its line break included, pastes at the start of the
# third line.
MouseToBody 1 word
Click 1 3
ExpectSelection primary 'Wonderful news today\n'
MouseToBody 3 start
Click 2 1

# All of it selected with the keys, then left with Right and a typed key: the
# primary selection holds the text as it was when selected.
Keys ctrl+a
ExpectSelection primary \
  'Wonderful news today\nsecond line here\nWonderful news today\nthirdsecond\nWonderful news today'
Keys Right
Type '!'
ExpectSelection primary \
  'Wonderful news today\nsecond line here\nWonderful news today\nthirdsecond\nWonderful news today'

# What another program offers: its clipboard at the end, its primary selection
# at the start of the first line.
Offer clipboard '\nsent from afar'
Keys ctrl+End ctrl+v
Offer primary 'Dear team, '
MouseToBody 1 start
Click 2 1

Keys alt+s
ExpectEnd 0 "Send"
StopOffers
printf '%s\r\n' 'Dear team, Wonderful news today' 'second line here' 'Wonderful news today' \
  'thirdsecond' 'Wonderful news today!' >"$scratch/body"
printf 'sent from afar' >>"$scratch/body"
ExpectOutboxFile "$scratch/outbox" you@example.org team@example.org "$scratch/body"
echo "selected, copied and pasted by mouse, keys and the primary selection"
