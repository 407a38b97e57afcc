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
# The program alone on bodies hard on one part of it, each against its own 50 MB of short
# lines: 50 MB of LF bytes only, of CR LF only, of CJK lines and as one line without a
# space; 50 MB of bytes 0x80-0xFF, which it holds as 150 MB of escapes, against its own
# 150 MB of short lines; and 500 MB of short lines, also beside `cat` reading the file.
# Usage: run.sh [ROUNDS] [LARGE_ROUNDS]   (rounds of the typical message, default 15, and
# of the large bodies, default 5; BUILD_DIR defaults to build/ at the top of the tree;
# BENCH_WITHOUT_500MB=1 leaves the 500 MB body out, as a machine without twice the room
# for all the files does itself)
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
# shellcheck source-path=SCRIPTDIR source=../common/messages.sh
source "$here/../common/messages.sh"
# shellcheck source-path=SCRIPTDIR source=../common/large_files.sh
source "$here/../common/large_files.sh"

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
# with "one-line" the same sentences after one another without a line break, or one of
# the hard shapes (each of whole units of messages.sh, so at most 64 KB longer).
WriteMessage() {
  local path=$1 bodyBytes=$2 shape=${3:-lines}
  printf '%s\r\n' anna.berg@example.org '14.03.2025 09:26:53' \
    you@example.org team@example.org lars.holm@example.org '' >"$path"
  case "$shape" in
    one-line) head -c "$bodyBytes" < <(yes "$sentence" | tr '\n' ' ') >>"$path" ;;
    lf) WriteRepeated "$bodyBytes" $'\n' >>"$path" ;;
    crlf) WriteRepeated "$bodyBytes" $'\r\n' >>"$path" ;;
    cjk) WriteRepeated "$bodyBytes" "$(CjkText)"$'\r\n' >>"$path" ;;
    nospace) WriteRepeated "$bodyBytes" "$(LettersUnit)" >>"$path" ;;
    undecodable) WriteRepeated "$bodyBytes" "$(UndecodableUnit)" >>"$path" ;;
    *) head -c "$bodyBytes" < <(yes "$sentence"$'\r') >>"$path" ;;
  esac
}

WriteMessage "$work/typical.vtmsg" 1500
WriteMessage "$work/5mb.vtmsg" 5000000
WriteMessage "$work/50mb.vtmsg" 50000000
WriteMessage "$work/50mb-1line.vtmsg" 50000000 one-line
hardBodies=(50mb-lf 50mb-crlf 50mb-cjk 50mb-nospace 50mb-undec)
for shape in lf crlf cjk nospace; do
  WriteMessage "$work/50mb-$shape.vtmsg" 50000000 "$shape"
done
WriteMessage "$work/50mb-undec.vtmsg" 50000000 undecodable
WriteMessage "$work/150mb.vtmsg" 150000000
# The 50 MB of short lines again under a name of its own, so that the hard bodies' reference
# takes its turns among them and its samples stay apart from the floor's comparison.
ln "$work/50mb.vtmsg" "$work/50mb-lines.vtmsg"
# Every file above and the 500 MB one, in MB.
if WantLargest "$work" $((105 + 5 * 50 + 150 + 500)) "500 MB of CR LF lines" >"$work/500mb.left-out"; then
  WriteMessage "$work/500mb.vtmsg" 500000000
  rm "$work/500mb.left-out"
fi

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
    cat) ReadWhole "$file" >>"$work/$message.$name" ;;
  esac
}

# Prints the milliseconds that cat takes to read the file, in the sample's form.
ReadWhole() {
  local start=$EPOCHREALTIME
  cat "$1" >/dev/null
  awk -v start="$start" -v end="$EPOCHREALTIME" 'BEGIN { printf "%.2f 0\n", (end - start) * 1000 }'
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
hardRuns=(veltrane-mail:50mb-lines veltrane-mail:150mb)
for body in "${hardBodies[@]}"; do
  hardRuns+=("veltrane-mail:$body")
done
fontOfCjk=$(fc-list ':charset=7b2c' family | head -n 1)
echo "  the program alone, $largeRounds rounds: 50 MB of LF only, CR LF only, CJK lines (drawn in ${fontOfCjk:-no font of this machine: Qt draws boxes}), one line without a space, bytes 0x80-0xFF; 150 MB and 500 MB of short lines"
if [[ -e "$work/500mb.left-out" ]]; then
  cat "$work/500mb.left-out"
else
  hardRuns+=(veltrane-mail:500mb cat:500mb)
fi
RunRounds "$largeRounds" RunSubject "${hardRuns[@]}"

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
  printf '  %-12s %-14s %10s %6d   %s\n' "$message" "$subject" "${figure:-failed}" \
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
  printf '  %-12s %-14s %10s %6s   %s\n' body subject "$unit" rounds ratio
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

# HardReport COLUMN UNIT GOAL-500MB: the program on the hard bodies against itself on short
# lines of the same size in its buffer, and on 500 MB against its 50 MB and against cat.
HardReport() {
  local column=$1 unit=$2 goal500mb=$3 body
  printf '  %-12s %-14s %10s %6s   %s\n' body subject "$unit" rounds ratio
  Row 50mb-lines veltrane-mail "$column"
  for body in "${hardBodies[@]::4}"; do
    Row "$body" veltrane-mail "$column" \
      "$(Compare "$body.veltrane-mail" 50mb-lines.veltrane-mail "$column" 'ours / ours on 50mb-lines' 1.5)"
  done
  Row 150mb veltrane-mail "$column"
  Row 50mb-undec veltrane-mail "$column" \
    "$(Compare 50mb-undec.veltrane-mail 150mb.veltrane-mail "$column" 'ours / ours on 150mb' 1.5)"
  if [[ ! -e "$work/500mb.left-out" ]]; then
    Row 500mb veltrane-mail "$column" \
      "$(Compare 500mb.veltrane-mail 50mb-lines.veltrane-mail "$column" 'ours / ours on 50mb-lines' "$goal500mb")"
  fi
}

echo
echo "hard bodies, the program alone: time to first paint, median of the rounds"
HardReport 1 ms 10
if [[ ! -e "$work/500mb.left-out" ]]; then
  Row 500mb cat 1 "$(Compare 500mb.veltrane-mail 500mb.cat 1 'ours / cat' 5)"
fi
echo
echo "hard bodies, the program alone: peak memory (max RSS), median of the rounds"
HardReport 2 KB ''
