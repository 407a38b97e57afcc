#!/usr/bin/env bash
# First-paint benchmark: time from launch to the window's first drawing, measured from
# outside by bench_wait_paint on a private Xvfb without a window manager. Compares the
# program with a bare Qt window holding the same controls (the toolkit's floor) and, for
# a typical message, with the dialog tools one could show a text file with instead; and,
# for large bodies, its peak memory with the floor's. Prints medians and ratios of one run.
# Usage: run.sh [ROUNDS]   (BUILD_DIR defaults to build/ at the top of the tree)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
buildDir=${BUILD_DIR:-$root/build}
rounds=${1:-11}

if [[ "${VELTRANE_BENCH_SESSION:-}" != "1" ]]; then
  export VELTRANE_BENCH_SESSION=1 BUILD_DIR="$buildDir"
  exec bash "$root/tests/e2e/x_session.sh" --screen 1280x1024x24 -- bash "$here/run.sh" "$rounds"
fi

waitPaint="$buildDir/bench/first_paint/bench_wait_paint"
bareWindow="$buildDir/bench/first_paint/bench_bare_window"
program="$buildDir/veltrane-mail"
for binary in "$waitPaint" "$bareWindow" "$program"; do
  if [[ ! -x "$binary" ]]; then
    echo "first_paint: $binary is missing; build the tree first (scripts/bench.sh does)." >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Quiet and equal for every subject: no accessibility bus to wait for, a runtime directory.
export XDG_RUNTIME_DIR="$work/runtime" NO_AT_BRIDGE=1 GDK_BACKEND=x11
mkdir -m 700 "$XDG_RUNTIME_DIR"

# A message file with the given body size in bytes, lines of 70 characters and CR LF.
WriteMessage() {
  local path=$1 bodyBytes=$2
  printf '%s\r\n' anna.berg@example.org '14.03.2025 09:26:53' \
    you@example.org team@example.org lars.holm@example.org '' >"$path"
  head -c "$bodyBytes" < <(yes $'Please find the figures for the second quarter below; the totals are\r') \
    >>"$path"
}

WriteMessage "$work/typical.vtmsg" 1500
WriteMessage "$work/5mb.vtmsg" 5000000
WriteMessage "$work/50mb.vtmsg" 50000000

# Runs one subject once and appends "paint-ms max-rss-kb" to its sample file.
Sample() {
  local name=$1 message=$2
  shift 2
  local line
  if line=$("$waitPaint" --timeout 120 -- "$@" 2>>"$work/$name.log" </dev/null); then
    sed -E 's/first_paint_ms=([0-9.]+) .* max_rss_kb=([0-9]+)/\1 \2/' <<<"$line" \
      >>"$work/$message.$name"
  else
    echo "first_paint: $name on the $message message failed in this round" >&2
  fi
}

RunSubject() {
  local name=$1 message=$2 file="$work/$2.vtmsg"
  case "$name" in
    veltrane-mail)
      local outbox
      outbox=$(mktemp -d "$work/outbox.XXXXXX")
      Sample "$name" "$message" "$program" E you@example.org "$file" "$outbox"
      ;;
    floor) Sample "$name" "$message" "$bareWindow" "$file" ;;
    xmessage) Sample "$name" "$message" xmessage -file "$file" ;;
    yad) Sample "$name" "$message" yad --text-info "--filename=$file" ;;
    zenity) Sample "$name" "$message" zenity --text-info "--filename=$file" ;;
  esac
}

tools=()
for tool in xmessage yad zenity; do
  if command -v "$tool" >/dev/null; then
    tools+=("$tool")
  else
    echo "first_paint: $tool is not installed and is left out (scripts/bench.sh installs it)" >&2
  fi
done

# Rounds alternate the subjects, and each round starts with the next one, so that neither
# warm caches nor the order favour any subject.
RunRounds() {
  local message=$1
  shift
  local subjects=("$@") round index count=$#
  for ((round = 0; round < rounds; ++round)); do
    for ((index = 0; index < count; ++index)); do
      RunSubject "${subjects[(round + index) % count]}" "$message"
    done
  done
}

echo "first_paint: $rounds rounds of each subject on Xvfb $(dpkg-query -W -f='${Version}' xvfb 2>/dev/null), no window manager"
RunRounds typical veltrane-mail floor "${tools[@]}"
RunRounds 5mb veltrane-mail floor
RunRounds 50mb veltrane-mail floor

# Median and Ratio; a median is empty when no round succeeded.
source "$here/../common/stats.sh"

Rounds() {
  if [[ -f "$1" ]]; then wc -l <"$1"; else echo 0; fi
}

Report() {
  local message=$1 column=$2 unit=$3
  shift 3
  local ours other median
  ours=$(Median "$work/$message.veltrane-mail" "$column")
  printf '  %-8s %-14s %10s %-3s  %d rounds\n' "$message" veltrane-mail "${ours:-failed}" "$unit" \
    "$(Rounds "$work/$message.veltrane-mail")"
  for other in "$@"; do
    median=$(Median "$work/$message.$other" "$column")
    printf '  %-8s %-14s %10s %-3s  %d rounds   ours / %s = %s\n' "$message" "$other" \
      "${median:-failed}" "$unit" "$(Rounds "$work/$message.$other")" \
      "$other" "$(Ratio "$ours" "$median")"
  done
}

echo
echo "time to first paint (median)"
Report typical 1 ms floor "${tools[@]}"
Report 5mb 1 ms floor
Report 50mb 1 ms floor
echo
echo "peak memory, max RSS (median)"
Report typical 2 KB floor
Report 5mb 2 KB floor
Report 50mb 2 KB floor
