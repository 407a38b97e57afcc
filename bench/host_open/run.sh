#!/usr/bin/env bash
# Host benchmark: time from `veltrane-host open` of a real message, whose 10 MB
# text/plain part is quoted-printable Latin-9, to the window's first paint, beside the
# window alone started on the very message file that open wrote, in the same run and
# on a private Xvfb, measured from outside by bench_wait_paint. The subjects take turns
# round by round; the figure is the ratio of the medians, with its goal.
# Usage: run.sh [ROUNDS]   (default 15; BUILD_DIR defaults to build/ at the top of the tree)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
buildDir=${BUILD_DIR:-$root/build}
rounds=${1:-15}
bodyBytes=10000000

if [[ "${VELTRANE_BENCH_SESSION:-}" != "1" ]]; then
  export VELTRANE_BENCH_SESSION=1 BUILD_DIR="$buildDir"
  exec bash "$root/tests/e2e/x_session.sh" --screen 1280x1024x24 -- bash "$here/run.sh" "$rounds"
fi

waitPaint="$buildDir/bench/first_paint/bench_wait_paint"
host="$buildDir/veltrane-host"
window="$buildDir/veltrane-mail"
for binary in "$waitPaint" "$host" "$window"; do
  if [[ ! -x "$binary" ]]; then
    echo "host_open: $binary is missing; build the tree first (scripts/bench.sh does)." >&2
    exit 1
  fi
done

# shellcheck source-path=SCRIPTDIR source=../common/stats.sh
source "$here/../common/stats.sh"
# shellcheck source-path=SCRIPTDIR source=../common/rounds.sh
source "$here/../common/rounds.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/runtime" NO_AT_BRIDGE=1 LC_ALL=C.UTF-8 TZ=UTC
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" HOME="$work"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset EMAIL

python3 "$here/write_message.py" "$work/big.eml" "$bodyBytes"

# The message file that open writes, kept by a stand-in window that copies it and leaves.
printf '#!/bin/sh\ncp "$3" "%s"\n' "$work/written.vtmsg" >"$work/keep-message"
chmod +x "$work/keep-message"
VELTRANE_MAIL="$work/keep-message" "$host" --own you@example.org open "$work/big.eml"
[[ -s "$work/written.vtmsg" ]] || { echo "host_open: open wrote no message file" >&2; exit 1; }
export VELTRANE_MAIL=$window

# Appends "paint-ms" of one run of the subject to its sample file.
Sample() {
  local name=$1 line
  local samples="$work/$name"
  shift
  if line=$("$waitPaint" --timeout 120 -- "$@" 2>>"$samples.log" </dev/null); then
    sed -E 's/first_paint_ms=([0-9.]+) .*/\1/' <<<"$line" >>"$samples"
  else
    echo "host_open: $name failed in this round: $(tail -n 1 "$samples.log")" >&2
  fi
}

RunSubject() {
  case "$1" in
    host)
      # Ended once its window has painted, the host passes that on to the window and
      # keeps the work folder of a message nobody answered; the rounds' folders go here.
      Sample host "$host" --own you@example.org open "$work/big.eml"
      rm -rf "$XDG_STATE_HOME/veltrane-host"
      ;;
    window)
      local outbox
      outbox=$(mktemp -d "$work/outbox.XXXXXX")
      Sample window "$window" E you@example.org "$work/written.vtmsg" "$outbox"
      ;;
  esac
}

echo "host_open: Xvfb $(dpkg-query -W -f='${Version}' xvfb 2>/dev/null), no window manager;" \
  "$rounds rounds; a $((bodyBytes / 1000000)) MB quoted-printable text/plain part" \
  "($(stat -c %s "$work/big.eml") bytes of mail, $(stat -c %s "$work/written.vtmsg") of message file)"
RunRounds "$rounds" RunSubject host:big window:big
echo
echo "time to first paint, median of the rounds"
printf '  %-8s %10s %6s\n' subject ms rounds
for subject in host window; do
  printf '  %-8s %10s %6d\n' "$subject" "$(Median "$work/$subject" 1)" "$(Count "$work/$subject")"
done
echo "host open / window alone: $(Ratio "$(Median "$work/host" 1)" "$(Median "$work/window" 1)") (goal at most 1.2)"
