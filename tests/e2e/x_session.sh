#!/usr/bin/env bash
# Runs one command inside a private X session: an Xvfb server on a free display number,
# optionally with the openbox window manager, DISPLAY exported for the command.
# The server and the window manager end with the script, whatever way it ends.
# Usage: x_session.sh [--wm] [--screen WxHxD] [--] command [argument...]
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/session_lib.sh"

useWm=false
screen=1280x1024x24
while [[ $# -gt 0 ]]; do
  case "$1" in
    --wm) useWm=true; shift ;;
    --screen) screen="$2"; shift 2 ;;
    --) shift; break ;;
    -*) echo "x_session: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
if [[ $# -eq 0 ]]; then
  echo "usage: x_session.sh [--wm] [--screen WxHxD] [--] command [argument...]" >&2
  exit 2
fi

sessionDir=$(mktemp -d)
serverPid=
wmPid=
commandPid=

# Run by the EXIT trap that TrapSessionEnd sets.
# shellcheck disable=SC2317
EndSession() {
  StopProcess "$commandPid"
  StopProcess "$wmPid"
  StopProcess "$serverPid"
  rm -rf "$sessionDir"
}

# The window manager is ready once it has announced itself on the root window.
WaitForWm() {
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$wmPid" 2>/dev/null || break
    sleep 0.05
  done
  echo "x_session: openbox did not start:" >&2
  cat "$sessionDir/wm.log" >&2
  return 1
}
TrapSessionEnd

# Xvfb picks a free display number itself and writes it to the pipe once it accepts
# clients, so parallel sessions never race for a number.
mkfifo "$sessionDir/display"
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "$screen" \
  3>"$sessionDir/display" 2>"$sessionDir/xvfb.log" &
serverPid=$!
displayNumber=
read -r -t 30 displayNumber <"$sessionDir/display" || true
if [[ -z "$displayNumber" ]]; then
  echo "x_session: Xvfb did not start:" >&2
  cat "$sessionDir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$displayNumber"
unset WAYLAND_DISPLAY

if $useWm; then
  openbox --sm-disable >"$sessionDir/wm.log" 2>&1 &
  wmPid=$!
  WaitForWm || exit 1
fi

RunSessionCommand "$@"
