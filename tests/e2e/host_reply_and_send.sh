#!/usr/bin/env bash
# A person opens a real multipart message with veltrane-host, presses Reply,
# types an answer and sends it; the reply is found delivered by a real mail
# transport with its headers, charset, threading and body. Opened again, Escape
# sends nothing. Root runs a private Postfix instance; a plain user, which
# Postfix will not serve from a private folder, sends through msmtp to an SMTP
# server of the test's own that stores what it gets.
source "$(dirname "$0")/e2e_lib.sh"
hostTests=$(cd "$(dirname "$0")/../host/transport" && pwd)
# shellcheck source-path=SCRIPTDIR source=../host/transport/postfix_instance.sh
source "$hostTests/postfix_instance.sh"
# shellcheck source-path=SCRIPTDIR source=../host/transport/refusing_smtp.sh
source "$hostTests/refusing_smtp.sh"
OnExit rm -rf "$scratch"

[[ -x ${VELTRANE_HOST:-} ]] || Fail "VELTRANE_HOST names no program"
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_STATE_HOME=$scratch/home/.state
export TZ=UTC
unset EMAIL
mkdir -p "$XDG_CONFIG_HOME/veltrane-host"

own=you@example.test
if [[ $(id -u) -eq 0 && -x /usr/sbin/postfix ]] && id postfix >/dev/null 2>&1; then
  transport=postfix
  # Postfix's daemons run as its own user, which must reach the instance's folders.
  postfixDir=$(mktemp -d)
  chmod 755 "$postfixDir"
  OnExit rm -rf "$postfixDir"
  PostfixInstanceWrite "$postfixDir"
  PostfixInstanceStart "$postfixDir"
  PostfixWriteSubmitCommand "$postfixDir" "$scratch/submit"
  Delivered() { PostfixDelivered "$postfixDir"; }
  WaitDelivered() { PostfixWaitForDelivered "$postfixDir" "$1"; }
else
  transport=smtp
  SmtpServerStart accept "$scratch/inbox"
  MsmtpWriteConfig "$scratch/msmtprc" "$smtpServerPort" "$own"
  MsmtpWriteSubmitCommand "$scratch/msmtprc" "$scratch/submit"
  Delivered() { find "$scratch/inbox/new" -type f 2>/dev/null || true; }
  WaitDelivered() { SmtpWaitForDelivered "$scratch/inbox" "$1"; }
fi
printf 'own = %s\nname = Yves Ouellet\nlanguage = E\nsubmit = %s\n' "$own" "$scratch/submit" \
  >"$XDG_CONFIG_HOME/veltrane-host/config"

# A message as mail clients send it: a quoted-printable Latin-9 text part beside
# its HTML, and an attachment that a reply never carries.
cat >"$scratch/message.eml" <<'MAIL'
From: =?iso-8859-15?q?Ren=E9e_Martin?= <renee.martin@example.test>
To: Yves Ouellet <you@example.test>
Subject: =?utf-8?q?Caf=C3=A9_at_ten?=
Date: Fri, 14 Mar 2025 09:26:53 +0100
Message-ID: <cafe.1@example.test>
References: <earlier.0@example.test>
MIME-Version: 1.0
Content-Type: multipart/mixed; boundary="outer"

--outer
Content-Type: multipart/alternative; boundary="inner"

--inner
Content-Type: text/plain; charset=iso-8859-15
Content-Transfer-Encoding: quoted-printable

Caf=E9 at ten, 5 =A4 each.
--inner
Content-Type: text/html; charset=utf-8

<p>Caf&eacute; at ten, 5 &euro; each.</p>
--inner--
--outer
Content-Type: application/pdf; name="menu.pdf"
Content-Disposition: attachment; filename="menu.pdf"
Content-Transfer-Encoding: base64

JVBERi0xLjQK
--outer--
MAIL

hostPid=
# OpenMessage: starts the host on the message and waits for its window, a child of the host.
OpenMessage() {
  "$VELTRANE_HOST" open "$scratch/message.eml" >"$scratch/host.out" 2>"$scratch/host.err" &
  hostPid=$!
  local windowPid=
  for _ in $(seq 200); do
    windowPid=$(pgrep -P "$hostPid" -x veltrane-mail || true)
    [[ -n $windowPid ]] && break
    kill -0 "$hostPid" 2>/dev/null || Fail "the host ended before a window opened: $(cat "$scratch/host.err")"
    sleep 0.05
  done
  [[ -n $windowPid ]] || Fail "the host started no window"
  programPid=$windowPid
  programWindow=$(timeout 20 xdotool search --all --sync --onlyvisible --pid "$windowPid" \
    --name '^Veltrane Mail' | head -n 1) || Fail "no window appeared"
  WaitForFocus "$programWindow"
}

# ExpectHostEnd STATUS WHAT: the host's status, read in this shell, which started it.
ExpectHostEnd() {
  local status=0
  for _ in $(seq 300); do
    kill -0 "$hostPid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$hostPid" 2>/dev/null && Fail "$2: the host did not end"
  wait "$hostPid" || status=$?
  [[ $status -eq $1 ]] || Fail "$2: host status $status, not $1: $(cat "$scratch/host.err")"
}

OpenMessage
# The caption shows the date in local time and the subject.
xdotool getwindowname "$programWindow" | grep -q 'Café at ten$' ||
  Fail "the caption lacks the subject: $(xdotool getwindowname "$programWindow")"
Keys Return
Type 'Gladly, see you there.'
Keys alt+s
ExpectHostEnd 0 "reply"
WaitDelivered 1
[[ -z $(ls -A "$XDG_STATE_HOME/veltrane-host" | grep -v '^lock$' || true) ]] ||
  Fail "a work folder stayed after the send: $(ls "$XDG_STATE_HOME/veltrane-host")"

/usr/bin/python3 - "$(Delivered | head -n 1)" <<'PY' || Fail "the delivered reply is not as sent ($transport)"
import email, email.policy, sys
message = email.message_from_binary_file(open(sys.argv[1], "rb"), policy=email.policy.default)
def expect(what, got, wanted):
    if got != wanted:
        sys.exit(f"{what}: {got!r}, not {wanted!r}")
expect("From", message["From"], "Yves Ouellet <you@example.test>")
expect("To", message["To"], "Renée Martin <renee.martin@example.test>")
expect("Subject", message["Subject"], "Re: Café at ten")
expect("In-Reply-To", message["In-Reply-To"], "<cafe.1@example.test>")
expect("References", message["References"], "<earlier.0@example.test> <cafe.1@example.test>")
expect("type", message.get_content_type(), "text/plain")
expect("charset", message.get_content_charset(), "utf-8")
if not message["Message-ID"] or "@example.test>" not in message["Message-ID"]:
    sys.exit(f"Message-ID: {message['Message-ID']!r}")
body = message.get_content()
lines = body.split("\n")
expect("answer", lines[0], "Gladly, see you there.")
expect("separator", lines[1], "--------")
if "Café at ten, 5 € each." not in body or "menu.pdf" not in body:
    sys.exit(f"the old body is not kept below the separator: {body!r}")
PY
echo "replied and delivered through $transport"

OpenMessage
Keys Escape
ExpectHostEnd 0 "Escape"
[[ $(Delivered | wc -l) -eq 1 ]] || Fail "Escape sent something"
[[ -z $(ls -A "$XDG_STATE_HOME/veltrane-host" | grep -v '^lock$' || true) ]] ||
  Fail "a work folder stayed after Escape"
echo "Escape sent nothing"
