#!/usr/bin/env bash
# Builds the program and opens one of the sample messages in examples/ as the host mail
# system would: language code, the user's own address, the message file, a fresh outbox.
# When the window has ended it lists what was delivered and the exit status.
# Usage: run-example.sh [incoming|draft] [N|F|E|D]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
sample=${1:-incoming}
language=${2:-E}
ownAddress=you@example.org
messageFile="$root/examples/$sample.vtmsg"

if [[ ! -f "$messageFile" ]]; then
  echo "run-example: no sample named '$sample'; the samples are:" >&2
  for file in "$root"/examples/*.vtmsg; do
    echo "  $(basename "$file" .vtmsg)" >&2
  done
  exit 2
fi

bash "$root/scripts/install-deps.sh"

# Qt opens the window on Wayland or on X, whichever the session offers.
HasXDisplay() {
  [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1
}

# WAYLAND_DISPLAY names a socket in XDG_RUNTIME_DIR, or is the socket's absolute path.
HasWaylandDisplay() {
  local socket=${WAYLAND_DISPLAY:-}
  [[ -n "$socket" ]] || return 1
  if [[ "$socket" != /* ]]; then
    [[ -n "${XDG_RUNTIME_DIR:-}" ]] || return 1
    socket="$XDG_RUNTIME_DIR/$socket"
  fi
  [[ -S "$socket" ]]
}

if ! HasWaylandDisplay && ! HasXDisplay; then
  echo "run-example: Veltrane Mail is a desktop window and needs a graphical session," >&2
  echo "run-example: but no X display can be opened here (DISPLAY='${DISPLAY:-}')" >&2
  echo "run-example: and no Wayland socket was found (WAYLAND_DISPLAY='${WAYLAND_DISPLAY:-}'," >&2
  echo "run-example: XDG_RUNTIME_DIR='${XDG_RUNTIME_DIR:-}')." >&2
  echo "run-example: Run this script from a terminal on your desktop. Without one," >&2
  echo "run-example: 'bash scripts/test.sh' still drives the window in a virtual X server." >&2
  exit 1
fi

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target veltrane-mail

outbox=$(mktemp -d "${TMPDIR:-/tmp}/veltrane-outbox.XXXXXX")
echo "run-example: showing examples/$sample.vtmsg in language $language as $ownAddress"
echo "run-example: outbox: $outbox"
status=0
"$root/build/veltrane-mail" "$language" "$ownAddress" "$messageFile" "$outbox" || status=$?

delivered=("$outbox"/*.vtmsg)
if [[ -e "${delivered[0]}" ]]; then
  echo "run-example: delivered ${#delivered[@]} outbox file(s):"
  for file in "${delivered[@]}"; do
    echo "--- $(basename "$file") ($(stat -c %s "$file") bytes)"
    # Line ends in outbox files are CR LF; show the text without the CRs.
    tr -d '\r' <"$file"
    echo
  done
else
  echo "run-example: nothing was delivered (the window ended without Send)."
fi
echo "run-example: veltrane-mail exited with status $status"
exit "$status"
