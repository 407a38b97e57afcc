#!/usr/bin/env bash
# Stands in for veltrane-mail in the host's tests: started the same way
# (LANGUAGE OWN MESSAGEFILE OUTBOX), it does at once, without a display, what
# STAND_IN_ACTION says a user or a crash did, and delivers into the outbox
# the way the window does: each file complete under a hidden .vt<pid>.<n>
# name first, all of them before the first rename to
# <recipient>_<yyyymmddhhmmss>.vtmsg, never replacing a file that is there.
#
# STAND_IN_ACTION:
#   reply               the message is someone else's: one file for its sender
#   send                the message is the user's own: one file per recipient
#   leave               ends with 0 and writes nothing (Escape)
#   fail                ends with 1 and writes nothing
#   kill-after-staging  stages every file, then dies of SIGKILL
#   kill-after-renames  stages every file, renames the first, then dies of SIGKILL
# The kills deliver as Reply or Send would, by whose the message is.
# The body sent is STAND_IN_BODY (or the bytes of the file STAND_IN_BODY_FILE)
# followed by the message's own body. With STAND_IN_RECORD set, the message
# file given is copied there and the arguments, one a line, to STAND_IN_RECORD.args.
# Reply and Send that the window could not do (a reply to the user's own
# message or to a sender without @, Send of another's) end with 3 and say why,
# so a host test sees the message file it got wrong.
set -euo pipefail
# Bytes are bytes while parsing; the date line keeps the caller's locale, as the window's does.
callerLocale=${LC_ALL-unset}
export LC_ALL=C

Die() {
  echo "stand_in_window: $2" >&2
  exit "$1"
}

# Empty arguments are skipped and not counted, as the window does.
args=()
for arg in "$@"; do
  [[ -n $arg ]] && args+=("$arg")
done
[[ ${#args[@]} -eq 4 ]] || Die 2 "needs LANGUAGE OWN MESSAGEFILE OUTBOX, got ${#args[@]} arguments"
language=${args[0]} own=${args[1]} messageFile=${args[2]} outbox=${args[3]}
[[ $language =~ ^[NFED]$ ]] || Die 2 "no language $language"
[[ -f $messageFile ]] || Die 2 "$messageFile is not a regular file"

if [[ -n ${STAND_IN_RECORD:-} ]]; then
  cp -- "$messageFile" "$STAND_IN_RECORD"
  printf '%s\n' "${args[@]}" >"$STAND_IN_RECORD.args"
fi

action=${STAND_IN_ACTION:?STAND_IN_ACTION is not set}
case $action in
  leave) exit 0 ;;
  fail) exit 1 ;;
  reply | send | kill-after-staging | kill-after-renames) ;;
  *) Die 2 "no action $action" ;;
esac

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The message ends at the first Ctrl-Z.
end=$(grep -m 1 -boa $'\x1a' "$messageFile" | head -n 1 | cut -d: -f1 || true)
if [[ -n $end ]]; then
  head -c "$end" "$messageFile" >"$scratch/message"
else
  cp -- "$messageFile" "$scratch/message"
fi

# Header lines end at a CR; a LF right after it belongs to that line end.
header=() offset=0 line="" afterFirst=false
while IFS= read -r -d $'\r' line || [[ -n $line ]]; do
  offset=$((offset + ${#line} + 1))
  $afterFirst && [[ $line == $'\n'* ]] && line=${line:1}
  afterFirst=true
  [[ -z $line ]] && break
  header+=("$line")
done <"$scratch/message"
# A LF after the empty line's CR is still the header's.
if [[ $(tail -c +$((offset + 1)) "$scratch/message" | head -c 1 | od -An -c | tr -d ' ') == '\n' ]]; then
  offset=$((offset + 1))
fi
tail -c +$((offset + 1)) "$scratch/message" >"$scratch/old-body"
sender=${header[0]:-}

compose=false
[[ $sender == "$own" ]] && compose=true
case $action in
  reply)
    ! $compose || Die 3 "reply asked for, but the message is the user's own ($own)"
    [[ $sender == *@* ]] || Die 3 "reply asked for, but the sender '$sender' has no @"
    ;;
  send)
    $compose || Die 3 "send asked for, but the sender '$sender' is not the own address '$own'"
    ;;
esac
if $compose; then
  recipients=("${header[@]:2}")
else
  recipients=("$sender")
fi

if [[ -n ${STAND_IN_BODY_FILE:-} ]]; then
  cat -- "$STAND_IN_BODY_FILE" "$scratch/old-body" >"$scratch/body"
else
  { printf '%s' "${STAND_IN_BODY:-}"; cat "$scratch/old-body"; } >"$scratch/body"
fi

dateLine=$(
  if [[ $callerLocale == unset ]]; then unset LC_ALL; else LC_ALL=$callerLocale; fi
  date '+%x %X'
)
staged=()
for recipient in "${recipients[@]}"; do
  hidden="$outbox/.vt$$.$((${#staged[@]} + 1))"
  {
    printf '%s\r\n%s\r\n%s\r\n\r\n' "$own" "$dateLine" "$recipient"
    cat "$scratch/body"
  } >"$hidden"
  staged+=("$hidden")
done

# Deliver INDEX: renames staged file INDEX to the first free second of its name.
Deliver() {
  local recipient=${recipients[$1]} hidden=${staged[$1]} now target
  recipient=${recipient//[\\\/:[:cntrl:]]/_}
  now=$(date +%s)
  while :; do
    target="$outbox/${recipient}_$(date -d "@$now" +%Y%m%d%H%M%S).vtmsg"
    if [[ ! -e $target && ! -L $target ]]; then
      mv -n -T -- "$hidden" "$target"
      [[ -e $hidden ]] || return 0
    fi
    now=$((now + 1))
  done
}

# A SIGKILL runs no trap: the scratch folder goes first.
case $action in
  kill-after-staging)
    rm -rf "$scratch"
    kill -KILL $$
    ;;
  kill-after-renames)
    [[ ${#staged[@]} -gt 0 ]] && Deliver 0
    rm -rf "$scratch"
    kill -KILL $$
    ;;
esac
for index in "${!staged[@]}"; do
  Deliver "$index"
done
exit 0
