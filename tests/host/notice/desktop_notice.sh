#!/usr/bin/env bash
# A host without a terminal, as a file manager starts it, tells a failed send
# on the desktop as well as on standard error: the notice reaches the
# notification service of a private session bus, names the recipient and the
# transport's reason, and the message stays pending. A host on a terminal
# shows no notice.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

Fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if [[ ${DESKTOP_NOTICE_BUS:-} != 1 ]]; then
  command -v dbus-run-session >/dev/null || { echo "SKIP: dbus-run-session is not installed"; exit 77; }
  DESKTOP_NOTICE_BUS=1 exec dbus-run-session -- bash "$0"
fi

[[ -x ${VELTRANE_HOST:-} ]] || Fail "VELTRANE_HOST names no program"
scratch=$(mktemp -d)
servicePid=
Cleanup() {
  [[ -z $servicePid ]] || kill "$servicePid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap Cleanup EXIT
export HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_STATE_HOME=$scratch/state LC_ALL=C.UTF-8
unset EMAIL

mkfifo "$scratch/ready"
/usr/bin/python3 "$here/notification_service.py" "$scratch/notices" >"$scratch/ready" &
servicePid=$!
read -r -t 20 word <"$scratch/ready" || Fail "the notification service did not start"
[[ $word == ready ]] || Fail "the notification service said $word"

# A transport that refuses, and a window that sends at once.
printf '#!/bin/sh\necho "451 4.3.0 mailbox busy, try later" >&2\nexit 75\n' >"$scratch/refuse"
chmod +x "$scratch/refuse"
printf 'From: Ann <ann@example.org>\nTo: you@example.org\nSubject: Lunch\n\nNoon?\n' >"$scratch/lunch.eml"
export STAND_IN_ACTION=reply STAND_IN_BODY='Yes.' VELTRANE_MAIL=$here/../stand_in_window.sh

status=0
"$VELTRANE_HOST" --own you@example.org --submit "$scratch/refuse" open "$scratch/lunch.eml" \
  </dev/null >"$scratch/stdout" 2>"$scratch/stderr" || status=$?
[[ $status -eq 1 ]] || Fail "a refused send ended with status $status, not 1"
grep -q 'mailbox busy' "$scratch/stderr" || Fail "standard error does not give the reason: $(cat "$scratch/stderr")"
for _ in $(seq 100); do
  [[ -s $scratch/notices ]] && break
  sleep 0.05
done
[[ -s $scratch/notices ]] || Fail "no desktop notice arrived"
/usr/bin/python3 - "$scratch/notices" <<'PY' || Fail "the notice is not as wanted: $(cat "$scratch/notices")"
import json, sys
notices = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
assert len(notices) == 1, notices
notice = notices[0]
assert notice["icon"] == "veltrane-mail", notice
assert "ann@example.org" in notice["body"] and "mailbox busy" in notice["body"], notice
PY
"$VELTRANE_HOST" list | grep -q 'mailbox busy' || Fail "list does not show the kept send"
echo "a refused send without a terminal is told on the desktop"

# On a terminal the user reads standard error; script gives the host one.
if command -v script >/dev/null; then
  rm -f "$scratch/notices"
  status=0
  script -qec "'$VELTRANE_HOST' --submit '$scratch/refuse' flush" /dev/null >"$scratch/terminal" 2>&1 ||
    status=$?
  [[ $status -eq 1 ]] || Fail "flush on a terminal ended with status $status, not 1"
  grep -q 'mailbox busy' "$scratch/terminal" || Fail "flush on a terminal did not say why"
  [[ ! -e $scratch/notices ]] || Fail "a host on a terminal showed a desktop notice too"
  echo "a host on a terminal shows no notice"
fi
