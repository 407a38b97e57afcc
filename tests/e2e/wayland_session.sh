#!/usr/bin/env bash
# Runs one command under a private Wayland compositor: weston with its X11 backend, nested
# in a private Xvfb (x_session.sh beside this file). xdotool's keys go to weston's output
# window there, and weston passes them to its focused Wayland client, as a keyboard would.
# For the command, WAYLAND_DISPLAY names weston's socket in a private XDG_RUNTIME_DIR, and
# DISPLAY still names the X server that carries weston's output, for xdotool; a program
# that must talk Wayland alone is started without DISPLAY. weston and the X server end
# with the script, whatever way it ends. No XWayland is started.
# Usage: wayland_session.sh [--size WxH] [--] command [argument...]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR
source "$here/session_lib.sh"

# First pass: the private X server, which runs this script again to start weston in it.
if [[ "${1:-}" != --in-x-session ]]; then
  size=1280x1024
  while [[ $# -gt 0 ]]; do
    case "$1" in
      --size) size="$2"; shift 2 ;;
      --) shift; break ;;
      -*) echo "wayland_session: unknown option $1" >&2; exit 2 ;;
      *) break ;;
    esac
  done
  if [[ $# -eq 0 || ! $size =~ ^[0-9]+x[0-9]+$ ]]; then
    echo "usage: wayland_session.sh [--size WxH] [--] command [argument...]" >&2
    exit 2
  fi
  exec bash "$here/x_session.sh" --screen "${size}x24" -- \
    bash "$here/wayland_session.sh" --in-x-session "$size" "$@"
fi

size=$2
shift 2
sessionDir=$(mktemp -d)
runtimeDir="$sessionDir/runtime"
socket=wayland-e2e
westonPid=
commandPid=

# Run by the EXIT trap that TrapSessionEnd sets.
# shellcheck disable=SC2317
EndSession() {
  StopProcess "$commandPid"
  StopProcess "$westonPid"
  rm -rf "$sessionDir"
}
TrapSessionEnd

WestonFailed() {
  echo "wayland_session: weston did not start: $1" >&2
  cat "$sessionDir/weston.log" >&2 2>/dev/null || true
  exit 1
}

# Clients may connect once the socket is there; keys reach weston only once its output
# window is mapped and holds the X focus, which this script gives it rather than leaving
# it to wherever the pointer rests.
WaitForWeston() {
  local output=
  for _ in $(seq 600); do
    kill -0 "$westonPid" 2>/dev/null || WestonFailed "it ended"
    if [[ -S "$runtimeDir/$socket" ]]; then
      # weston names its window in _NET_WM_NAME alone, which xdotool does not match.
      output=$(xdotool search --all --onlyvisible --class '^Weston Compositor$' 2>/dev/null |
        head -n 1) || true
      [[ -n "$output" ]] && break
    fi
    sleep 0.05
  done
  [[ -n "$output" ]] || WestonFailed "no socket or no output window after 30 s"
  timeout 10 xdotool windowfocus --sync "$output"
}

mkdir -m 0700 "$runtimeDir"
# A config of its own, so that the user's weston.ini does not shape the session. Without
# an input method weston starts no on-screen keyboard over the bottom of the output: the
# keys come from xdotool's keyboard.
cat >"$sessionDir/weston.ini" <<'EOF'
[core]
idle-time=0

[input-method]
path=
EOF

# The pixman renderer needs no GPU, which a test machine may not have.
XDG_RUNTIME_DIR="$runtimeDir" weston --backend=x11-backend.so --use-pixman \
  --width="${size%x*}" --height="${size#*x}" --idle-time=0 --socket="$socket" \
  --config="$sessionDir/weston.ini" --log="$sessionDir/weston.log" \
  </dev/null >/dev/null 2>&1 &
westonPid=$!
WaitForWeston

export XDG_RUNTIME_DIR="$runtimeDir" WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland
# What the caller's desktop chose says nothing about this one.
unset WAYLAND_SOCKET QT_QPA_PLATFORM XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP

RunSessionCommand "$@"
