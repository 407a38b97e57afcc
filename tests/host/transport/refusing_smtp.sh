# shellcheck shell=bash
# Real SMTP servers on loopback that refuse on purpose (refusing_smtp.py beside
# this file, on aiosmtpd), and msmtp pointed at them: the transport a host
# sees when a relay says no.
#
# Sourced by test scripts:
#   SmtpServerStart MODE [MAILDIR]   starts a server (modes in refusing_smtp.py;
#                                    closed: a port with nothing listening) and
#                                    sets smtpServerPort and smtpServerPid;
#                                    stopped on exit
#   SmtpServerStop PID               stops one, and fails if it had failed
#   MsmtpWriteConfig RCFILE PORT [FROM]    an msmtp configuration for that port
#   MsmtpWriteSubmitCommand RCFILE FILE    an executable FILE that runs msmtp -C RCFILE
#   SmtpWaitForDelivered MAILDIR COUNT [SECONDS]  waits until exactly COUNT are stored
# Each server binds a port the kernel picks and tells it through a file, so
# tests in parallel never contend for one.

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/on_exit.sh"

# aiosmtpd is Debian's package, for Debian's python, whatever python3 the PATH finds.
smtpPython=/usr/bin/python3
smtpServerScript=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/refusing_smtp.py
smtpServerPort=
smtpServerPid=

SmtpServerStart() {
  local mode=$1 maildir=${2:-} portFile
  portFile=$(mktemp -u "${TMPDIR:-/tmp}/smtp-port.XXXXXX")
  "$smtpPython" "$smtpServerScript" "$mode" "$portFile" ${maildir:+"$maildir"} &
  smtpServerPid=$!
  OnExit SmtpServerStop "$smtpServerPid"
  local deadline=$((SECONDS + 20))
  until [[ -s $portFile ]]; do
    if ! kill -0 "$smtpServerPid" 2>/dev/null; then
      wait "$smtpServerPid" || true
      echo "refusing_smtp: the $mode server ended before it listened" >&2
      return 1
    fi
    if ((SECONDS >= deadline)); then
      echo "refusing_smtp: the $mode server did not listen within 20 s" >&2
      return 1
    fi
    sleep 0.05
  done
  # shellcheck disable=SC2034 # for the test that sourced this
  read -r smtpServerPort <"$portFile"
  rm -f "$portFile"
}

# Status 143 is the server ending on our SIGTERM; anything else is its failure.
SmtpServerStop() {
  local pid=$1 status=0
  kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" || status=$?
  if [[ $status -ne 0 && $status -ne 143 ]]; then
    echo "refusing_smtp: server $pid ended with status $status" >&2
    return 1
  fi
}

MsmtpWriteConfig() {
  local rcfile=$1 port=$2 from=${3:-a@example.test}
  # The host's message goes out as it built it: msmtp adds no header of its own.
  cat >"$rcfile" <<EOF
defaults
logfile
syslog off
timeout 20

account test
host 127.0.0.1
port $port
auth off
tls off
from $from
set_from_header off
set_date_header off
set_msgid_header off
remove_bcc_headers off

account default : test
EOF
  chmod 600 "$rcfile"
}

MsmtpWriteSubmitCommand() {
  printf '#!/bin/sh\nexec msmtp -C %q "$@"\n' "$1" >"$2"
  chmod 755 "$2"
}

SmtpWaitForDelivered() {
  local maildir=$1 count=$2 deadline=$((SECONDS + ${3:-30})) found
  while :; do
    found=$(find "$maildir/new" -type f 2>/dev/null | grep -c . || true)
    if ((found > count)); then
      echo "refusing_smtp: $found messages stored, not $count" >&2
      return 1
    fi
    ((found == count)) && return 0
    if ((SECONDS >= deadline)); then
      echo "refusing_smtp: $found of $count messages stored in time" >&2
      return 1
    fi
    sleep 0.05
  done
}
