# shellcheck shell=bash
# What every flow test of veltrane-host shares: a private home, the stand-in
# window, a submission command that records each call and refuses or accepts
# as the test says, and a real message to open.
#
# Sourced by the tests, which then find:
#   scratch, stateRoot, own, ownName       the test's folder, the host's work folders, the own address
#   ConfigWrite [KEY=VALUE]...             the settings file: own, name, language, submit and these
#   RunHost ARGS...                        runs the host; hostStatus, hostOut and hostErr
#   ExpectStatus WANTED WHAT               fails unless hostStatus is WANTED, showing the host's words
#   ExpectErr TEXT WHAT / ExpectOut TEXT WHAT   fails unless the host's stderr / stdout holds TEXT
#   SubmitRefuse STATUS TEXT / SubmitAccept     how the next submissions end
#   SubmitForget                           forgets the calls recorded so far
#   SubmitCalls / SubmitCall N             how many calls were made / the folder of call N (argv, stdin)
#   WorkFolders                            the ids of the work folders, one a line
#   MessageEmlWrite FILE                   a multipart message from someone else to the own address
#   MaildirWith DIR FILE                   a Maildir whose new/ holds FILE; prints its path there
#   datedWindow                            a window program: FLOW_OUTBOX_TIME, FLOW_KILL_HOST
#   Mail SUBCOMMAND ARGS...                flow_mail.py: a submitted message as Python's email sees it
#   SameSubmissions N M                    calls N and M handed over the same bytes and arguments
#   ListOne ID / ExpectListEmpty WHAT      list shows that one send (fields in listFields) / none
#   OnExit CMD                             runs CMD when the test ends
# VELTRANE_HOST and VELTRANE_STAND_IN come from CTest.
set -euo pipefail
flowsDir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../transport/on_exit.sh
source "$flowsDir/../transport/on_exit.sh"

Fail() {
  echo "FAIL: $*" >&2
  exit 1
}

[[ -x ${VELTRANE_HOST:-} ]] || Fail "VELTRANE_HOST names no program"
[[ -x ${VELTRANE_STAND_IN:-} ]] || Fail "VELTRANE_STAND_IN names no executable stand-in window"

scratch=$(mktemp -d)
OnExit rm -rf "$scratch"
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_STATE_HOME=$scratch/home/.state
export LC_ALL=C.UTF-8 TZ=UTC
unset EMAIL LANG LC_MESSAGES LANGUAGE
# Without a terminal the host also tells its errors to the desktop: never the
# user's, so the session bus points at nothing.
export XDG_RUNTIME_DIR=$scratch/runtime DBUS_SESSION_BUS_ADDRESS=unix:path=$scratch/runtime/no-bus
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME" "$XDG_CONFIG_HOME/veltrane-host" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export VELTRANE_MAIL=$VELTRANE_STAND_IN
stateRoot=$XDG_STATE_HOME/veltrane-host
own=you@example.test
ownName="Yves Ouellet"
python=/usr/bin/python3

# shellcheck disable=SC2120 # the settings beyond the usual are optional
ConfigWrite() {
  local setting
  {
    printf 'own = %s\nname = %s\nlanguage = E\nsubmit = %s\n' "$own" "$ownName" "$scratch/submit"
    for setting in "$@"; do
      printf '%s = %s\n' "${setting%%=*}" "${setting#*=}"
    done
  } >"$XDG_CONFIG_HOME/veltrane-host/config"
}

hostStatus=0
hostOut=$scratch/host.out
hostErr=$scratch/host.err
RunHost() {
  hostStatus=0
  "$VELTRANE_HOST" "$@" >"$hostOut" 2>"$hostErr" || hostStatus=$?
}

HostWords() {
  printf 'status %s; stdout: %s; stderr: %s' "$hostStatus" "$(cat "$hostOut")" "$(cat "$hostErr")"
}

ExpectStatus() {
  [[ $hostStatus -eq $1 ]] || Fail "$2: expected status $1, got $(HostWords)"
}

ExpectErr() {
  grep -qF -- "$1" "$hostErr" || Fail "$2: stderr lacks '$1': $(HostWords)"
}

ExpectOut() {
  grep -qF -- "$1" "$hostOut" || Fail "$2: stdout lacks '$1': $(HostWords)"
}

# The recording submission command. Each call gets a folder calls/N, taken
# with mkdir so that calls at once never share one, holding its arguments
# (one a line) and its standard input. It ends with the status in
# submit.status (0 when there is none), after writing submit.says to stderr.
# With submit.hold there, it first waits until submit.release appears; with
# submit.kill-host there, it kills the host that started it once recorded.
submitCalls=$scratch/calls
mkdir "$submitCalls"
cat >"$scratch/submit" <<EOF
#!/usr/bin/env bash
set -u
control=$(printf %q "$scratch")
calls=$(printf %q "$submitCalls")
EOF
cat >>"$scratch/submit" <<'EOF'
n=1
until mkdir "$calls/$n" 2>/dev/null; do n=$((n + 1)); done
cat >"$calls/$n/stdin"
printf '%s\n' "$@" >"$calls/$n/argv"
: >"$calls/$n/recorded"
if [[ -e $control/submit.hold ]]; then
  deadline=$((SECONDS + 60))
  until [[ -e $control/submit.release ]] || ((SECONDS >= deadline)); do sleep 0.02; done
fi
[[ -e $control/submit.kill-host ]] && kill -KILL "$PPID"
[[ -e $control/submit.says ]] && cat "$control/submit.says" >&2
status=0
[[ -e $control/submit.status ]] && read -r status <"$control/submit.status"
exit "$status"
EOF
chmod 755 "$scratch/submit"

# A window that runs the stand-in, then dates the files it delivered to
# FLOW_OUTBOX_TIME (for touch -d), so that a test knows when Send was pressed;
# with FLOW_KILL_HOST set, it then kills the host, as a crash between the
# window's Send and the building of the mail would end it.
datedWindow=$scratch/dated-window
cat >"$datedWindow" <<'EOF'
#!/usr/bin/env bash
set -u
"$VELTRANE_STAND_IN" "$@" || exit
for file in "$4"/*.vtmsg; do
  [[ -e $file && -n ${FLOW_OUTBOX_TIME:-} ]] && touch -d "$FLOW_OUTBOX_TIME" "$file"
done
[[ -n ${FLOW_KILL_HOST:-} ]] && kill -KILL "$PPID"
exit 0
EOF
chmod 755 "$datedWindow"

SubmitRefuse() {
  echo "$1" >"$scratch/submit.status"
  printf '%s\n' "$2" >"$scratch/submit.says"
}

SubmitAccept() {
  rm -f "$scratch/submit.status" "$scratch/submit.says"
}

SubmitForget() {
  rm -rf "${submitCalls:?}"/*
}

SubmitCalls() {
  find "$submitCalls" -mindepth 1 -maxdepth 1 -type d | grep -c . || true
}

SubmitCall() {
  echo "$submitCalls/$1"
}

WorkFolders() {
  find "$stateRoot" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' 2>/dev/null | sort
}

# Someone else's message as mail clients send it: the answer belongs to the
# first Reply-To address, the subject already carries two reply prefixes,
# and the thread has two earlier messages.
MessageEmlWrite() {
  cat >"$1" <<'MAIL'
Return-Path: <bounces@lists.example.test>
From: Anna Berg <anna.berg@example.test>
Reply-To: Team Desk <desk@example.test>, other.desk@example.test
To: Yves Ouellet <you@example.test>
Cc: Carl Dahl <carl@example.test>
Subject: Re: AW: Quarterly numbers
Date: Fri, 14 Mar 2025 09:26:53 +0100
Message-ID: <numbers.3@example.test>
References: <numbers.1@example.test> <numbers.2@example.test>
MIME-Version: 1.0
Content-Type: multipart/mixed; boundary="outer"

--outer
Content-Type: multipart/alternative; boundary="inner"

--inner
Content-Type: text/plain; charset=utf-8
Content-Transfer-Encoding: quoted-printable

The numbers are in the sheet.
Best, Anna
--inner
Content-Type: text/html; charset=utf-8

<p>The numbers are in the sheet.</p><p>Best, Anna</p>
--inner--
--outer
Content-Type: application/pdf; name="sheet.pdf"
Content-Disposition: attachment; filename="sheet.pdf"
Content-Transfer-Encoding: base64

JVBERi0xLjQK
--outer--
MAIL
}

# MaildirWith DIR FILE: a Maildir at DIR with FILE in new/ under a Maildir name.
MaildirWith() {
  mkdir -p "$1/new" "$1/cur" "$1/tmp"
  local name
  name="1742000000.M1P1.flows"
  cp -- "$2" "$1/new/$name"
  echo "$1/new/$name"
}

Mail() {
  "$python" "$flowsDir/flow_mail.py" "$@"
}

# ExpectReplyHeaders MAIL WHAT: the headers of the reply to the message that
# MessageEmlWrite writes, as the host built it; WHAT names the mail in a failure.
ExpectReplyHeaders() {
  local mail=$1 what=$2 expected
  for expected in \
    "From|$ownName <$own>" \
    "To|Team Desk <desk@example.test>" \
    "Subject|Re: Quarterly numbers" \
    "In-Reply-To|<numbers.3@example.test>" \
    "References|<numbers.1@example.test> <numbers.2@example.test> <numbers.3@example.test>"; do
    [[ $(Mail header "$mail" "${expected%%|*}") == "${expected#*|}" ]] ||
      Fail "$what: ${expected%%|*} is '$(Mail header "$mail" "${expected%%|*}")', not '${expected#*|}'"
  done
}

# SameSubmissions N M: calls N and M gave the transport the same bytes and envelope.
SameSubmissions() {
  cmp -s "$submitCalls/$1/stdin" "$submitCalls/$2/stdin" ||
    Fail "calls $1 and $2 submitted different bytes: $(diff "$submitCalls/$1/stdin" "$submitCalls/$2/stdin")"
  cmp -s "$submitCalls/$1/argv" "$submitCalls/$2/argv" ||
    Fail "calls $1 and $2 had different arguments"
}

# ListOne ID: list shows exactly one send, that one; its fields go into listFields.
listFields=()
ListOne() {
  RunHost list
  ExpectStatus 0 "list"
  [[ $(grep -c . "$hostOut") -eq 1 ]] || Fail "list shows not one line: $(cat "$hostOut")"
  # Tabs are blanks to read, which would merge an empty field into the next.
  mapfile -t listFields < <(tr '\t' '\n' <"$hostOut")
  [[ ${listFields[0]} == "$1" ]] || Fail "list does not show $1: $(cat "$hostOut")"
  [[ ${#listFields[@]} -eq 6 ]] || Fail "list's line has not six fields: $(cat "$hostOut")"
}

ExpectListEmpty() {
  RunHost list
  ExpectStatus 0 "list"
  [[ ! -s $hostOut ]] || Fail "$1: list still shows: $(cat "$hostOut")"
}
