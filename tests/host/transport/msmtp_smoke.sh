#!/usr/bin/env bash
# Proves the refusing SMTP servers behind msmtp, called as the host calls its
# transport: every refusal, and a port with nothing listening, ends msmtp with
# a non-zero status and the reason on standard error, and stores nothing; the
# accepting server stores the message unchanged, once per recipient.
# The statuses themselves are msmtp's business (its 4xx to a recipient gives
# 69, not 75), and a host must treat every non-zero one alike: they are shown,
# not checked.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source-path=SCRIPTDIR
source "$here/refusing_smtp.sh"

Fail() {
  echo "FAIL: $*" >&2
  exit 1
}

scratch=$(mktemp -d)
OnExit rm -rf "$scratch"
# CR LF line ends, as the host hands a message over, and a line holding one dot.
printf 'From: a@example.test\r\nSubject: smoke\r\n\r\nfirst\r\n.\r\nlast\r\n' >"$scratch/message"

# mode | words of the server's or msmtp's reason on standard error
refusals=(
  "reject|550 5.1.1 refused on purpose"
  "tempfail|451 4.3.0 try again later"
  "reject-data|554 5.6.0 message refused on purpose"
  "tempfail-data|451 4.3.0 message deferred"
  "closed|Connection refused"
)
for refusal in "${refusals[@]}"; do
  mode=${refusal%%|*}
  reason=${refusal#*|}
  maildir=$scratch/$mode
  SmtpServerStart "$mode" "$maildir"
  MsmtpWriteConfig "$scratch/$mode.rc" "$smtpServerPort"
  status=0
  msmtp -C "$scratch/$mode.rc" -i -f a@example.test -- b@example.test \
    <"$scratch/message" 2>"$scratch/$mode.err" || status=$?
  [[ $status -ne 0 ]] || Fail "$mode: msmtp reported success"
  grep -qF "$reason" "$scratch/$mode.err" ||
    Fail "$mode: the reason '$reason' is not on standard error: $(cat "$scratch/$mode.err")"
  [[ -z $(find "$maildir" -type f 2>/dev/null) ]] || Fail "$mode: a message was stored"
  SmtpServerStop "$smtpServerPid" || Fail "$mode: the server failed"
  echo "msmtp_smoke: $mode: status $status"
done

maildir=$scratch/accept
SmtpServerStart accept "$maildir"
MsmtpWriteConfig "$scratch/accept.rc" "$smtpServerPort"
MsmtpWriteSubmitCommand "$scratch/accept.rc" "$scratch/submit"
"$scratch/submit" -i -f a@example.test -- b@example.test c@example.test <"$scratch/message" ||
  Fail "accept: msmtp failed"
SmtpWaitForDelivered "$maildir" 2 || Fail "accept: not one copy for each recipient"
for file in "$maildir"/new/*; do
  sed -n 1p "$file" | grep -qx 'Return-Path: <a@example.test>' || Fail "accept: wrong envelope sender"
  # Past the envelope headers the message is the one submitted, line ends aside.
  sed 1,2d "$file" | cmp - <(tr -d '\r' <"$scratch/message") || Fail "accept: the message changed in transit"
done
recipients=$(awk 'FNR == 2' "$maildir"/new/* | sort | tr '\n' ' ')
[[ $recipients == 'Delivered-To: b@example.test Delivered-To: c@example.test ' ]] ||
  Fail "accept: unexpected recipients: $recipients"
SmtpServerStop "$smtpServerPid" || Fail "accept: the server failed"
echo "msmtp_smoke: passed"
