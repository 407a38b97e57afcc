# shellcheck shell=bash
# The steps that the private sessions (x_session.sh, wayland_session.sh) share:
# stopping what they started, ending on every way out, and running the command.
# A session defines EndSession and the *Pid variables it stops there.

StopProcess() {
  [[ -n "$1" ]] || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# EndSession runs however the script ends, also on a signal.
TrapSessionEnd() {
  trap EndSession EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

# The command runs in the background so that a signal to the script is handled at
# once and still ends the session, instead of waiting for the command to finish
# first. The script ends with the command's status.
RunSessionCommand() {
  "$@" &
  commandPid=$!
  local status=0
  wait "$commandPid" || status=$?
  commandPid=
  exit "$status"
}
