#!/usr/bin/env bash
# Proves the private Postfix instance: a submission as the host makes it is
# delivered byte for byte into the test's Maildir, to each recipient once;
# an address outside the test domain never leaves the machine but bounces
# back to the sender; and stopping ends the instance's master.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source-path=SCRIPTDIR
source "$here/postfix_instance.sh"

Fail() {
  echo "FAIL: $*" >&2
  exit 1
}

PostfixRequire
instance=$(mktemp -d)
OnExit rm -rf "$instance"
scratch=$(mktemp -d)
OnExit rm -rf "$scratch"

PostfixInstanceWrite "$instance"
PostfixInstanceStart "$instance"

# A line holding one dot would end the message without -i.
printf 'Subject: smoke\nMessage-Id: <smoke@example.test>\n\nfirst\n.\nlast\n' >"$scratch/message"

PostfixSubmit "$instance" a@example.test b@example.test <"$scratch/message" ||
  Fail "sendmail refused the message"
PostfixWaitForDelivered "$instance" 1 || Fail "the message was not delivered"
delivered=$(PostfixDelivered "$instance")
grep -qx 'Delivered-To: b@example.test' "$delivered" || Fail "not delivered to b: $(cat "$delivered")"
grep -qx 'Return-Path: <a@example.test>' "$delivered" || Fail "the envelope sender is not a"
sed '1,/^$/d' "$delivered" | cmp - <(printf 'first\n.\nlast\n') || Fail "the body changed in transit"
rm "$delivered"

# Through the command a host is given, to two recipients at once.
PostfixWriteSubmitCommand "$instance" "$scratch/submit"
"$scratch/submit" -i -f a@example.test -- b@example.test c@example.test <"$scratch/message" ||
  Fail "the submit command refused the message"
PostfixWaitForDelivered "$instance" 2 || Fail "two recipients did not get one copy each"
recipients=$(PostfixDelivered "$instance" | xargs grep -h '^Delivered-To:' | sort | tr '\n' ' ')
[[ $recipients == 'Delivered-To: b@example.test Delivered-To: c@example.test ' ]] ||
  Fail "unexpected recipients: $recipients"
PostfixDelivered "$instance" | xargs rm

# Elsewhere is refused by the instance itself, and the bounce comes home.
PostfixSubmit "$instance" a@example.test someone@elsewhere.invalid <"$scratch/message" ||
  Fail "sendmail refused a message for elsewhere at submission"
PostfixWaitForDelivered "$instance" 1 || Fail "no bounce came back"
bounce=$(PostfixDelivered "$instance")
grep -qx 'Delivered-To: a@example.test' "$bounce" || Fail "the bounce did not go to the sender"
grep -q 'delivers only to example.test' "$bounce" || Fail "the bounce does not give the instance's reason"
[[ $(PostfixQueued "$instance") -eq 0 ]] || Fail "messages left in the queue: $(postqueue -c "$instance/config" -p)"

master=$(PostfixMasterPid "$instance")
PostfixInstanceStop "$instance"
! kill -0 "$master" 2>/dev/null || Fail "the master $master still runs after the stop"
echo "postfix_smoke: passed"
