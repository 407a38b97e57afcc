#!/usr/bin/env bash
# The stand-in window delivers as the window does, or host tests prove
# nothing: the outbox files byte for byte (a bare LF, a NUL and the old body
# kept, the message cut at Ctrl-Z), names with the unsafe bytes replaced, the
# next free second on a collision, and what a killed run leaves behind.
set -euo pipefail
standIn=$(dirname "${BASH_SOURCE[0]}")/stand_in_window.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export LC_ALL=C

Fail() {
  echo "FAIL: $*" >&2
  exit 1
}

own=me@example.test
# Someone else's message: a body with a bare LF and a NUL, cut short by Ctrl-Z.
printf 'x@example.test\r\n19-6-1999 14:05:33\r\nme@example.test\r\nother@example.test\r\n\r\nold\nbo\0dy\r\n\x1aafter the end' \
  >"$scratch/incoming"
printf 'old\nbo\0dy\r\n' >"$scratch/incoming-body"
# The user's own message to two recipients, one of them with bytes no file name may hold.
printf 'me@example.test\r\ndraft\r\nr1@example.test\r\n.t/e:a\\m\r\n\r\ndraft body' >"$scratch/own"

# Run ACTION OWN MESSAGE OUTBOX: runs the stand-in, sets status and pid.
Run() {
  local action=$1
  shift
  status=0
  STAND_IN_ACTION=$action bash "$standIn" "$@" 2>"$scratch/stderr" &
  pid=$!
  wait "$pid" || status=$?
}

# ExpectFile FILE RECIPIENT BODY-FILE: the message file the window would write.
ExpectFile() {
  local dateLine
  dateLine=$(sed -n 2p "$1" | tr -d '\r')
  [[ -n $dateLine ]] || Fail "$1 has no date line"
  { printf '%s\r\n%s\r\n%s\r\n\r\n' "$own" "$dateLine" "$2"; cat "$3"; } | cmp - "$1" ||
    Fail "$1 differs from the expected bytes"
}

Outbox() {
  find "$1" -mindepth 1 -printf '%f '
}

# Reply: one file for the sender; the message and the arguments are recorded.
outbox=$scratch/reply
mkdir "$outbox"
printf 'Thanks\r\n' >"$scratch/typed"
STAND_IN_BODY_FILE=$scratch/typed STAND_IN_RECORD=$scratch/record Run reply E "$own" "$scratch/incoming" "$outbox"
[[ $status -eq 0 ]] || Fail "reply: status $status: $(cat "$scratch/stderr")"
files=("$outbox"/*)
[[ ${#files[@]} -eq 1 && ${files[0]##*/} =~ ^x@example\.test_[0-9]{14}\.vtmsg$ ]] ||
  Fail "reply: outbox holds $(Outbox "$outbox")"
cat "$scratch/typed" "$scratch/incoming-body" >"$scratch/expected-body"
ExpectFile "${files[0]}" x@example.test "$scratch/expected-body"
cmp "$scratch/record" "$scratch/incoming" || Fail "reply: the recorded message differs"
[[ $(cat "$scratch/record.args") == "E"$'\n'"$own"$'\n'"$scratch/incoming"$'\n'"$outbox" ]] ||
  Fail "reply: recorded arguments $(cat "$scratch/record.args")"

# Send: one file per recipient, each name taking the next free second where
# a file of that name is already there, which stays untouched.
outbox=$scratch/send
mkdir "$outbox"
now=$(date +%s)
for second in 0 1 2 3; do
  echo uncollected >"$outbox/r1@example.test_$(date -d "@$((now + second))" +%Y%m%d%H%M%S).vtmsg"
done
STAND_IN_BODY='Hello ' Run send E "$own" "$scratch/own" "$outbox"
[[ $status -eq 0 ]] || Fail "send: status $status: $(cat "$scratch/stderr")"
printf 'Hello draft body' >"$scratch/expected-body"
ExpectFile "$(ls "$outbox"/.t_e_a_m_*.vtmsg)" '.t/e:a\m' "$scratch/expected-body"
[[ $(grep -lx uncollected "$outbox"/r1@* | wc -l) -eq 4 ]] || Fail "send: a file that was there changed"
delivered=$(grep -L -x uncollected "$outbox"/r1@*)
[[ ${delivered##*/} > r1@example.test_$(date -d "@$((now + 3))" +%Y%m%d%H%M%S).vtmsg ]] ||
  Fail "send: $delivered does not come after the files that were there"
ExpectFile "$delivered" r1@example.test "$scratch/expected-body"

# Killed runs: every staged file is complete, under the name of the dead process.
for action in kill-after-staging kill-after-renames; do
  outbox=$scratch/$action
  mkdir "$outbox"
  Run "$action" E "$own" "$scratch/own" "$outbox"
  [[ $status -eq 137 ]] || Fail "$action: status $status, not a SIGKILL"
  expected=".vt$pid.2 "
  [[ $action == kill-after-staging ]] && expected=".vt$pid.1 $expected"
  [[ $(find "$outbox" -name '.vt*' -printf '%f\n' | sort | tr '\n' ' ') == "$expected" ]] ||
    Fail "$action: outbox holds $(Outbox "$outbox")"
  ExpectFile "$outbox/.vt$pid.2" '.t/e:a\m' <(printf 'draft body')
  if [[ $action == kill-after-renames ]]; then
    ExpectFile "$(ls "$outbox"/r1@*.vtmsg)" r1@example.test <(printf 'draft body')
  else
    ExpectFile "$outbox/.vt$pid.1" r1@example.test <(printf 'draft body')
  fi
done

# Nothing written: action | own address | message | status
nothing=(
  "leave|$own|own|0"
  "fail|$own|incoming|1"
  "reply|$own|own|3"
  "send|$own|incoming|3"
  "send|$own|missing|2"
)
for case in "${nothing[@]}"; do
  IFS='|' read -r action address message expected <<<"$case"
  outbox=$scratch/nothing
  rm -rf "$outbox"
  mkdir "$outbox"
  Run "$action" E "$address" "$scratch/$message" "$outbox"
  [[ $status -eq $expected ]] || Fail "$action of $message: status $status, not $expected"
  [[ -z $(Outbox "$outbox") ]] || Fail "$action of $message wrote $(Outbox "$outbox")"
done
echo "stand_in_window_test: passed"
