#!/usr/bin/env bash
# First-paint benchmark: time from launch to the window's first drawing, measured from
# outside by bench_wait_paint on a private Xvfb without a window manager. Compares the
# program with a bare Qt window holding the same controls and text (the toolkit's floor)
# and, for a typical message, with the dialog tools one could show a text file with
# instead; and each subject's peak memory. The typical message is shown twice: without a
# session bus, and with one of the run's own, which the accessibility bridge of each Qt
# subject connects to. Bodies: a typical message, 5 MB and 50 MB of
# short lines, and 50 MB as one line without a break, which the program is held against
# its own 50 MB of short lines. A subject that cannot draw a window in its timeout is
# reported as not finishing and left out of that body's later rounds. Prints medians over
# the rounds, the subjects taking turns, and each ratio with its goal where it has one.
# Usage: run.sh [ROUNDS] [LARGE_ROUNDS]   (rounds of the typical message, default 15, and
# of the large bodies, default 5; BUILD_DIR defaults to build/ at the top of the tree)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
buildDir=${BUILD_DIR:-$root/build}
rounds=${1:-15}
largeRounds=${2:-5}
# The goals near 1 need the median of at least this many rounds to tell a difference.
leastRounds=15
# Generous enough for a control that lays out the whole 50 MB at the start.
timeoutSeconds=600

if [[ "${VELTRANE_BENCH_SESSION:-}" != "1" ]]; then
  export VELTRANE_BENCH_SESSION=1 BUILD_DIR="$buildDir"
  exec bash "$root/tests/e2e/x_session.sh" --screen 1280x1024x24 -- \
    bash "$here/run.sh" "$rounds" "$largeRounds"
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

# Median, Ratio and Count; a median is empty when no round succeeded.
# shellcheck source-path=SCRIPTDIR source=../common/stats.sh
source "$here/../common/stats.sh"
# shellcheck source-path=SCRIPTDIR source=../common/rounds.sh
source "$here/../common/rounds.sh"

work=$(mktemp -d)
# Quiet and equal for every subject: no accessibility bus to wait for, a runtime directory
# without a session bus, whatever the caller's session has.
export XDG_RUNTIME_DIR="$work/runtime" NO_AT_BRIDGE=1 GDK_BACKEND=x11
unset DBUS_SESSION_BUS_ADDRESS
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The session bus of the cases "with a session bus": a private one, ended with the run.
busPid=
EndRun() {
  [[ -z "$busPid" ]] || kill "$busPid" 2>/dev/null || true
  rm -rf "$work"
}
trap EndRun EXIT
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus.address" 4>"$work/bus.pid"
busPid=$(cat "$work/bus.pid")
busAddress=$(head -n 1 "$work/bus.address")

sentence='Please find the figures for the second quarter below; the totals are'

# A message file with the given body size in bytes: lines of 70 characters and CR LF,
# or with "one-line" the same sentences after one another without a line break.
WriteMessage() {
  local path=$1 bodyBytes=$2 shape=${3:-lines}
  printf '%s\r\n' anna.berg@example.org '14.03.2025 09:26:53' \
    you@example.org team@example.org lars.holm@example.org '' >"$path"
  if [[ "$shape" == one-line ]]; then
    head -c "$bodyBytes" < <(yes "$sentence" | tr '\n' ' ') >>"$path"
  else
    head -c "$bodyBytes" < <(yes "$sentence"$'\r') >>"$path"
  fi
}

WriteMessage "$work/typical.vtmsg" 1500
WriteMessage "$work/5mb.vtmsg" 5000000
WriteMessage "$work/50mb.vtmsg" 50000000
WriteMessage "$work/50mb-1line.vtmsg" 50000000 one-line

# Runs one subject once and appends "paint-ms max-rss-kb" to its sample file; a timeout
# leaves a mark that keeps the subject out of the body's later rounds.
Sample() {
  local name=$1 message=$2
  shift 2
  local line samples="$work/$message.$name"
  if line=$("$waitPaint" --timeout "$timeoutSeconds" -- "$@" 2>>"$samples.log" </dev/null); then
    sed -E 's/first_paint_ms=([0-9.]+) .* max_rss_kb=([0-9]+)/\1 \2/' <<<"$line" >>"$samples"
  elif tail -n 1 "$samples.log" | grep -q 'timed out'; then
    touch "$samples.unfinished"
  else
    echo "first_paint: $name on the $message message failed in this round: $(tail -n 1 "$samples.log")" >&2
  fi
}

# A case named MESSAGE-bus is the message with the run's session bus.
RunSubject() {
  local name=$1 message=$2 file="$work/${2%-bus}.vtmsg"
  if [[ -e "$work/$message.$name.unfinished" ]]; then
    return
  fi
  if [[ "$message" == *-bus ]]; then
    DBUS_SESSION_BUS_ADDRESS=$busAddress RunOn "$name" "$message" "$file"
  else
    RunOn "$name" "$message" "$file"
  fi
}

RunOn() {
  local name=$1 message=$2 file=$3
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


typicalRuns=(veltrane-mail:typical floor:typical veltrane-mail:typical-bus floor:typical-bus)
for tool in "${tools[@]}"; do
  typicalRuns+=("$tool:typical" "$tool:typical-bus")
done
echo "first_paint: Xvfb $(dpkg-query -W -f='${Version}' xvfb 2>/dev/null), no window manager; $rounds rounds of the typical message without and with a session bus (typical-bus), $largeRounds of each large body"
RunRounds "$rounds" RunSubject "${typicalRuns[@]}"
RunRounds "$largeRounds" RunSubject veltrane-mail:5mb floor:5mb
RunRounds "$largeRounds" RunSubject veltrane-mail:50mb floor:50mb veltrane-mail:50mb-1line floor:50mb-1line

# The decimals shown of each column of the samples: milliseconds, then kilobytes.
columnDecimals=(- 1 0)

# Row MESSAGE SUBJECT COLUMN [COMPARISON]: the subject's median on the message, its count
# of rounds and what it is compared with.
Row() {
  local message=$1 subject=$2 column=$3 comparison=${4:-}
  local samples="$work/$message.$subject" figure
  if [[ -e "$samples.unfinished" ]]; then
    figure="did not finish in $timeoutSeconds s"
  else
    figure=$(Median "$samples" "$column")
    [[ -z "$figure" ]] || figure=$(printf '%.*f' "${columnDecimals[column]}" "$figure")
  fi
  printf '  %-11s %-14s %10s %6d   %s\n' "$message" "$subject" "${figure:-failed}" \
    "$(Count "$samples")" "$comparison" | sed 's/ *$//'
}

# Compare OURS REFERENCE COLUMN LABEL [GOAL]: the ratio of two medians ("message.subject")
# after its label, and the goal it is held to.
Compare() {
  local ours=$1 reference=$2 column=$3 label=$4 goal=${5:-}
  printf '%s %s' "$label" "$(Ratio "$(Median "$work/$ours" "$column")" "$(Median "$work/$reference" "$column")")"
  [[ -z "$goal" ]] || printf ' (goal at most %s)' "$goal"
}

# TypicalRows MESSAGE COLUMN GOAL-FLOOR GOAL-XMESSAGE [TOOL...]: the typical message's rows.
TypicalRows() {
  local message=$1 column=$2 goalFloor=$3 goalXmessage=$4 tool goal
  shift 4
  Row "$message" veltrane-mail "$column"
  Row "$message" floor "$column" "$(Compare "$message.veltrane-mail" "$message.floor" "$column" \
    'ours / floor' "$goalFloor")"
  for tool in "$@"; do
    goal=
    [[ "$tool" != xmessage ]] || goal=$goalXmessage
    Row "$message" "$tool" "$column" \
      "$(Compare "$message.veltrane-mail" "$message.$tool" "$column" "ours / $tool" "$goal")"
  done
}

# Report COLUMN UNIT GOAL-TYPICAL GOAL-BUS GOAL-BUS-XMESSAGE GOAL-50MB GOAL-ONE-LINE [TOOL...]:
# one table of the figure in that column, the dialog tools beside the typical message.
Report() {
  local column=$1 unit=$2 goalTypical=$3 goalBus=$4 goalBusXmessage=$5 goal50mb=$6 goalOneLine=$7
  shift 7
  printf '  %-11s %-14s %10s %6s   %s\n' body subject "$unit" rounds ratio
  TypicalRows typical "$column" "$goalTypical" '' "$@"
  TypicalRows typical-bus "$column" "$goalBus" "$goalBusXmessage" "$@"
  Row 5mb veltrane-mail "$column"
  Row 5mb floor "$column" "$(Compare 5mb.veltrane-mail 5mb.floor "$column" 'ours / floor')"
  Row 50mb veltrane-mail "$column"
  Row 50mb floor "$column" \
    "$(Compare 50mb.veltrane-mail 50mb.floor "$column" 'ours / floor' "$goal50mb")"
  Row 50mb-1line veltrane-mail "$column" "$(Compare 50mb-1line.veltrane-mail \
    50mb.veltrane-mail "$column" 'ours / ours on 50mb' "$goalOneLine")"
  Row 50mb-1line floor "$column" \
    "$(Compare 50mb-1line.veltrane-mail 50mb-1line.floor "$column" 'ours / floor')"
}

fewer=
((rounds >= leastRounds)) || fewer="; its goal near 1 asks for at least $leastRounds rounds of the typical message"
echo
echo "time to first paint, median of the rounds$fewer"
Report 1 ms 1.10 1.0 1.25 0.10 2 "${tools[@]}"
echo
echo "peak memory (max RSS), median of the rounds"
Report 2 KB '' '' '' 0.25 ''
