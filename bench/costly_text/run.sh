#!/usr/bin/env bash
# Bodies costly to shape and to keep, on a private Xvfb without a window manager, in
# the machine's default sans-serif font (named in the output):
# - key press to screen (bench_key_latency) in one cluster of a letter with 100,000
#   combining accents and in 10 MB of emoji joined by ZWJ, the cursor at the start and
#   at the end (Ctrl+End): the 99th percentile of all presses, against ours in 1 KB of
#   prose in the same run;
# - the idle program's CPU over 10 s with the cursor below the view, in a letter with
#   5,000,000 accents, against the same in 1 KB of prose: the caret's blink goes on;
# - resident memory in a 20 MB body before and after ten select-all pastes of 20 MB that
#   another program (xclip) offers on the clipboard: the growth, against the goal.
# Usage: run.sh [ROUNDS [LARGE_ROUNDS]]   (as scripts/bench.sh passes them: these bodies
# are large ones, so LARGE_ROUNDS rounds, default 3, of PRESSES presses, default 100;
# ROUNDS is not used; BUILD_DIR defaults to build/ at the top of the tree)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
buildDir=${BUILD_DIR:-$root/build}
rounds=${2:-3}
presses=${PRESSES:-100}

if [[ "${VELTRANE_BENCH_SESSION:-}" != "1" ]]; then
  export VELTRANE_BENCH_SESSION=1 BUILD_DIR="$buildDir"
  exec bash "$root/tests/e2e/x_session.sh" --screen 1280x1024x24 -- \
    bash "$here/run.sh" "${1:-}" "$rounds"
fi

keyLatency="$buildDir/bench/typing/bench_key_latency"
program="$buildDir/veltrane-mail"
for binary in "$keyLatency" "$program"; do
  if [[ ! -x "$binary" ]]; then
    echo "costly_text: $binary is missing; build the tree first (scripts/bench.sh does)." >&2
    exit 1
  fi
done
for tool in xdotool xclip; do
  if ! command -v "$tool" >/dev/null; then
    echo "costly_text: $tool is missing; scripts/install-deps.sh installs it." >&2
    exit 1
  fi
done

# shellcheck source-path=SCRIPTDIR source=../common/stats.sh
source "$here/../common/stats.sh"
# shellcheck source-path=SCRIPTDIR source=../common/rounds.sh
source "$here/../common/rounds.sh"
# shellcheck source-path=SCRIPTDIR source=../common/messages.sh
source "$here/../common/messages.sh"

work=$(mktemp -d)
clipboardOwner=
cleanUp() {
  if [[ -n "$clipboardOwner" ]]; then
    kill "$clipboardOwner" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanUp EXIT
export XDG_RUNTIME_DIR="$work/runtime" NO_AT_BRIDGE=1
mkdir -m 700 "$XDG_RUNTIME_DIR"

ownAddress=you@example.org
WriteComposed() {
  WriteHeader "$ownAddress" anna.berg@example.org
  cat "$@"
}
# A letter and COUNT combining acute accents (U+0301, CC 81), without a line break.
WriteAccents() {
  printf 'a'
  head -c "$(($1 * 2))" < <(yes $'\xcc\x81' | tr -d '\n')
}
WriteProse 1000 >"$work/prose.body"
WriteAccents 100000 >"$work/accents.body"
WriteAccents 5000000 >"$work/accents-5m.body"
# Man, ZWJ, again and again to 10 MB, ending with a man.
{
  head -c 10000000 < <(yes $'\xf0\x9f\x91\xa8\xe2\x80\x8d' | tr -d '\n')
  printf '\xf0\x9f\x91\xa8'
} >"$work/zwj.body"
WriteProse 20000000 >"$work/20mb.body"
for body in prose accents accents-5m zwj 20mb; do
  WriteComposed "$work/$body.body" >"$work/$body.vtmsg"
done
WriteProse 20000000 | tr 'a-z' 'A-Z' >"$work/paste.txt"

declare -A caseMessage=([prose]=prose [accents-start]=accents [accents-end]=accents
  [zwj-start]=zwj [zwj-end]=zwj)
declare -A caseKeys=([accents-end]="ctrl+End" [zwj-end]="ctrl+End")
declare -A caseLabel=([prose]="1 KB of prose" [accents-start]="100,000 accents, start"
  [accents-end]="100,000 accents, end" [zwj-start]="10 MB ZWJ emoji, start"
  [zwj-end]="10 MB ZWJ emoji, end")

Sample() {
  local case=$2 samples="$work/$2.samples" line
  if line=$("$keyLatency" --presses "$presses" --timeout 300 --keys-before "${caseKeys[$case]:-}" \
    --times "$samples.times" -- "$program" E "$ownAddress" "$work/${caseMessage[$case]}.vtmsg" \
    "$(mktemp -d "$work/outbox.XXXXXX")" 2>>"$samples.log" </dev/null); then
    echo "$line" >>"$samples"
  else
    echo "costly_text: ${caseLabel[$case]} failed in this round: $(tail -n 1 "$samples.log")" >&2
  fi
}

echo "costly_text: Xvfb, no window manager; sans-serif is $(fc-match sans-serif)"
echo "key press to screen: $rounds rounds of $presses presses"
RunRounds "$rounds" Sample ours:prose ours:accents-start ours:accents-end ours:zwj-start ours:zwj-end
printf '  %-26s %9s %9s %7s\n' body median p99 presses
for case in prose accents-start accents-end zwj-start zwj-end; do
  printf '  %-26s %9.3f %9.3f %7d\n' "${caseLabel[$case]}" \
    "$(Percentile "$work/$case.samples.times" 50)" "$(Percentile "$work/$case.samples.times" 99)" \
    "$(Count "$work/$case.samples.times")"
done
echo "ratios, p99 / ours in 1 KB of prose (goal at most 2)"
for case in accents-start accents-end zwj-start zwj-end; do
  echo "  ${caseLabel[$case]}: $(Ratio "$(Percentile "$work/$case.samples.times" 99)" \
    "$(Percentile "$work/prose.samples.times" 99)")"
done

# Starts the program on a message in compose mode and prints its pid once its window
# is shown.
StartWindow() {
  "$program" E "$ownAddress" "$1" "$(mktemp -d "$work/outbox.XXXXXX")" </dev/null \
    >/dev/null 2>&1 &
  local pid=$!
  timeout 120 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null
  echo "$pid"
}
CpuTicks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
ResidentKb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
# Waits until the process has used no CPU for a second.
WaitIdle() {
  local before after
  after=$(CpuTicks "$1")
  while :; do
    before=$after
    sleep 1
    after=$(CpuTicks "$1")
    if [[ "$before" == "$after" ]]; then
      return
    fi
  done
}

# The cursor at the end, the view turned up by the wheel far from it.
IdleCpu() {
  local pid ticks window
  pid=$(StartWindow "$1")
  window=$(xdotool search --onlyvisible --pid "$pid" | head -n 1)
  xdotool key ctrl+End
  xdotool mousemove --window "$window" 300 300 click --repeat 60 --delay 10 4
  sleep 2
  ticks=$(CpuTicks "$pid")
  sleep 10
  ticks=$(($(CpuTicks "$pid") - ticks))
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  awk -v ticks="$ticks" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", 100 * ticks / hz / 10 }'
}
echo
echo "idle CPU over 10 s, the cursor below the view, the caret blinking: % of one core"
echo "  5,000,000 accents: $(IdleCpu "$work/accents-5m.vtmsg") (goal under 1)"
echo "  1 KB of prose:     $(IdleCpu "$work/prose.vtmsg")"

xclip -selection clipboard -i "$work/paste.txt" 2>/dev/null &
clipboardOwner=$!
sleep 1
pid=$(StartWindow "$work/20mb.vtmsg")
WaitIdle "$pid"
before=$(ResidentKb "$pid")
for paste in $(seq 10); do
  xdotool key ctrl+a ctrl+v
  WaitIdle "$pid"
done
after=$(ResidentKb "$pid")
kill "$pid"
wait "$pid" 2>/dev/null || true
echo
echo "resident memory, 20 MB body, ten select-all pastes of 20 MB from another program"
echo "  just after opening $((before / 1024)) MB, after the last paste $((after / 1024)) MB:" \
  "growth $(((after - before) / 1024)) MB (goal at most 150)"
