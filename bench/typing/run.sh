#!/usr/bin/env bash
# Typing benchmark: how soon a typed key shows on the screen, measured from outside by
# bench_key_latency (XTEST key presses, DAMAGE on the window) on a private Xvfb without a
# window manager, for the program opened in compose mode and for the bare Qt window
# holding the same body editable (the toolkit's floor), their runs taking turns:
# - bodies of 1 KB and 5 MB, ours against the floor: the medians of the rounds' medians;
# - a body of 50 MB with the cursor at its start, in its middle and at its end: the 99th
#   percentile of all presses of all rounds, against ours in the 1 KB body;
# - 50 MB as one line without a break, the cursor at the start, against ours in 50 MB of
#   short lines. A subject that does not get through a body in its timeouts is reported
#   as not finishing and left out of that body's later rounds;
# - ours alone in bodies hard on one part of it, the 99th percentile against ours in the
#   1 KB body: a paragraph of 8,000 lone LF bytes (each a stand-in, in one paragraph) at
#   its start, the end of 50 MB of LF bytes only and of 50 MB of bytes 0x80-0xFF (each an
#   escape), and the start of 50 MB as one line without a space (no line may break);
# - Ctrl+A in 50 MB of prose, then Right, or then a typed letter that replaces it all: the
#   time of each key to its drawing, and the growth of the resident memory and of its peak
#   from before Ctrl+A to after the last key, against the body's size (the typed letter's
#   undo step holds the body, Right makes none).
# Ctrl+End takes the cursor to the end. No key leads to the middle, so there it is where a
# paste leaves it: 25 MB copied whole and pasted before itself, which makes the same
# 50 MB text as the other two.
# Usage: run.sh [ROUNDS] [LARGE_ROUNDS] [PRESSES] [LARGE_PRESSES]   (rounds and presses a
# round of the 1 KB and 5 MB bodies, default 15 and 50, and of the 50 MB ones, default 3
# and 100; BUILD_DIR defaults to build/ at the top of the tree)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
buildDir=${BUILD_DIR:-$root/build}
rounds=${1:-15}
largeRounds=${2:-3}
presses=${3:-50}
largePresses=${4:-100}
# The goals near 1 need the median of at least this many rounds to tell a difference.
leastRounds=15
# For the start, the keys that come first and the end of a run; generous enough for a
# control that lays out all of 50 MB at the start and again for Ctrl+End.
timeoutSeconds=600
# A control that lays out the whole line again for each key takes seconds a press in the
# one-line body; this bounds the measured presses of a round there.
oneLinePressSeconds=15

if [[ "${VELTRANE_BENCH_SESSION:-}" != "1" ]]; then
  export VELTRANE_BENCH_SESSION=1 BUILD_DIR="$buildDir"
  exec bash "$root/tests/e2e/x_session.sh" --screen 1280x1024x24 -- \
    bash "$here/run.sh" "$rounds" "$largeRounds" "$presses" "$largePresses"
fi

keyLatency="$buildDir/bench/typing/bench_key_latency"
bareWindow="$buildDir/bench/first_paint/bench_bare_window"
program="$buildDir/veltrane-mail"
for binary in "$keyLatency" "$bareWindow" "$program"; do
  if [[ ! -x "$binary" ]]; then
    echo "typing: $binary is missing; build the tree first (scripts/bench.sh does)." >&2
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
trap 'rm -rf "$work"' EXIT
# Quiet and equal for both subjects: no accessibility bus to wait for, a runtime directory.
export XDG_RUNTIME_DIR="$work/runtime" NO_AT_BRIDGE=1
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Messages of one's own, so that the program opens them in compose mode.
ownAddress=you@example.org
WriteComposed() {
  WriteHeader "$ownAddress" anna.berg@example.org lars.holm@example.org
  cat "$@"
}
WriteProse 1000 >"$work/1kb.body"
WriteProse 5000000 >"$work/5mb.body"
WriteProse 25000000 >"$work/25mb.body"
WriteComposed "$work/1kb.body" >"$work/1kb.vtmsg"
WriteComposed "$work/5mb.body" >"$work/5mb.vtmsg"
WriteComposed "$work/25mb.body" >"$work/25mb.vtmsg"
WriteComposed "$work/25mb.body" "$work/25mb.body" >"$work/50mb.vtmsg"
# The same words and size, each CR and LF a space.
WriteComposed < <(cat "$work/25mb.body" "$work/25mb.body" | tr '\r\n' '  ') \
  >"$work/50mb-1line.vtmsg"
WriteComposed < <(WriteRepeated 8000 $'\n') >"$work/standins.vtmsg"
WriteComposed < <(WriteRepeated 50000000 $'\n') >"$work/50mb-lf.vtmsg"
WriteComposed < <(WriteRepeated 50000000 "$(UndecodableUnit)") >"$work/50mb-undecodable.vtmsg"
WriteComposed < <(WriteRepeated 50000000 "$(LettersUnit)") >"$work/50mb-nospace.vtmsg"
declare -A bodyBytes
for body in 1kb 5mb 25mb; do
  bodyBytes[$body]=$(stat -c %s "$work/$body.body")
done
bodyBytes[50mb]=$((2 * bodyBytes[25mb]))
rm "$work"/*.body

# Each case: the message it opens, the keys that move the cursor first, the presses of a
# round and the seconds they may take at most (0: no limit).
declare -A caseMessage=([1kb]=1kb [5mb]=5mb [start]=50mb [middle]=25mb [end]=50mb
  [one-line]=50mb-1line [standins]=standins [lf-end]=50mb-lf
  [undecodable-end]=50mb-undecodable [nospace]=50mb-nospace [all-right]=50mb [all-typed]=50mb)
declare -A caseKeys=([middle]="ctrl+a ctrl+c ctrl+Home ctrl+v" [end]="ctrl+End"
  [lf-end]="ctrl+End" [undecodable-end]="ctrl+End")
declare -A casePresses=([1kb]=$presses [5mb]=$presses [start]=$largePresses
  [middle]=$largePresses [end]=$largePresses [one-line]=$largePresses [standins]=$presses
  [lf-end]=$largePresses [undecodable-end]=$largePresses [nospace]=$largePresses
  [all-right]=0 [all-typed]=0)
declare -A caseSeconds=([one-line]=$oneLinePressSeconds [nospace]=$oneLinePressSeconds)
# Keys timed once each instead of presses of a letter, with the memory around them.
declare -A caseTimedKeys=([all-right]="ctrl+a Right" [all-typed]="ctrl+a e")
declare -A caseSecondKey=([all-right]=Right [all-typed]="the letter")
declare -A caseLabel=([1kb]="1 KB" [5mb]="5 MB" [start]="50 MB, at the start"
  [middle]="50 MB, in the middle" [end]="50 MB, at the end" [one-line]="50 MB one line"
  [standins]="8,000 stand-ins" [lf-end]="50 MB LF, at the end"
  [undecodable-end]="50 MB 0x80-0xFF, end" [nospace]="50 MB, no space"
  [all-right]="50 MB, Ctrl+A, Right" [all-typed]="50 MB, Ctrl+A, typing")

# Runs one subject on one case once; appends "median p90 p99" of the run to its samples
# and the time of each press to its times. A timeout leaves a mark that keeps the
# subject out of the case's later rounds.
Sample() {
  local subject=$1 case=$2
  local samples="$work/$case.$subject" file="$work/${caseMessage[$case]}.vtmsg" command line
  if [[ -e "$samples.unfinished" ]]; then
    return
  fi
  case "$subject" in
    veltrane-mail) command=("$program" E "$ownAddress" "$file" "$(mktemp -d "$work/outbox.XXXXXX")") ;;
    floor) command=("$bareWindow" --editable "$file") ;;
  esac
  local timed=(--times "$samples.times")
  if [[ -n "${caseTimedKeys[$case]:-}" ]]; then
    timed=(--timed-keys "${caseTimedKeys[$case]}" --memory 1)
  fi
  if line=$("$keyLatency" --presses "${casePresses[$case]}" \
    --press-seconds "${caseSeconds[$case]:-0}" --timeout "$timeoutSeconds" \
    --keys-before "${caseKeys[$case]:-}" "${timed[@]}" -- "${command[@]}" \
    2>>"$samples.log" </dev/null); then
    if [[ -n "${caseTimedKeys[$case]:-}" ]]; then
      # "first-key-ms second-key-ms rss-before-kb rss-after-kb peak-after-kb"
      sed -E 's/[a-z_]+=//g' <<<"$line" >>"$samples"
    else
      sed -E 's/.*median_ms=([0-9.]+) .*p90_ms=([0-9.]+) .*p99_ms=([0-9.]+) .*/\1 \2 \3/' \
        <<<"$line" >>"$samples"
    fi
  elif tail -n 1 "$samples.log" | grep -q 'timed out'; then
    touch "$samples.unfinished"
  else
    echo "typing: $subject, ${caseLabel[$case]}, failed in this round: $(tail -n 1 "$samples.log")" >&2
  fi
}


echo "typing: Xvfb $(dpkg-query -W -f='${Version}' xvfb 2>/dev/null), no window manager; bodies of prose, CR LF"
echo "  1 KB (${bodyBytes[1kb]} bytes) and 5 MB (${bodyBytes[5mb]}): $rounds rounds of $presses presses"
echo "  50 MB (${bodyBytes[50mb]}; for the middle ${bodyBytes[25mb]} pasted before itself) and 50 MB one line (the same bytes, CR and LF as spaces):"
echo "  $largeRounds rounds of $largePresses presses, in the one line at most $oneLinePressSeconds s of presses a round"
RunRounds "$rounds" Sample veltrane-mail:1kb floor:1kb veltrane-mail:5mb floor:5mb
RunRounds "$largeRounds" Sample veltrane-mail:start floor:start veltrane-mail:middle floor:middle \
  veltrane-mail:end floor:end veltrane-mail:one-line floor:one-line
echo "  hard bodies, ours alone: 8,000 stand-ins $rounds rounds of $presses presses, the 50 MB ones"
echo "  $largeRounds rounds of $largePresses (without a space at most $oneLinePressSeconds s of presses a round);"
echo "  Ctrl+A in 50 MB then Right or a letter: $largeRounds rounds, each key once"
RunRounds "$rounds" Sample veltrane-mail:standins
RunRounds "$largeRounds" Sample veltrane-mail:lf-end veltrane-mail:undecodable-end \
  veltrane-mail:nospace veltrane-mail:all-right veltrane-mail:all-typed

# The figures of a subject on a case: the median of its rounds' medians, and the 99th
# percentile of all its presses.
MedianOf() { Median "$work/$1.$2" 1; }
P99Of() { Percentile "$work/$1.$2.times" 99; }

Row() {
  local case=$1 subject=$2 samples="$work/$1.$2" figures
  if [[ -e "$samples.unfinished" ]]; then
    figures="did not finish in time ($timeoutSeconds s, 30 s a press)"
  elif [[ -s "$samples" ]]; then
    figures=$(printf '%9.3f %9.3f' "$(MedianOf "$case" "$subject")" "$(P99Of "$case" "$subject")")
  else
    figures=failed
  fi
  printf '  %-22s %-14s %19s %6d %7d\n' "${caseLabel[$case]}" "$subject" "$figures" \
    "$(Count "$samples")" "$(Count "$samples.times")"
}

fewer=
((rounds >= leastRounds)) || fewer="; fewer than the $leastRounds rounds that its goal asks for"
echo
echo "key press to screen in ms: median of the rounds' medians; p99 of all presses of all rounds"
printf '  %-22s %-14s %9s %9s %6s %7s\n' body subject median p99 rounds presses
for case in 1kb 5mb start middle end one-line; do
  Row "$case" veltrane-mail
  Row "$case" floor
done
echo "ratios"
echo "  1 KB, ours / floor, median: $(Ratio "$(MedianOf 1kb veltrane-mail)" "$(MedianOf 1kb floor)") (goal at most 1.10$fewer)"
echo "  5 MB, ours / floor, median: $(Ratio "$(MedianOf 5mb veltrane-mail)" "$(MedianOf 5mb floor)") (goal at most 1.20)"
for case in start middle end; do
  echo "  ${caseLabel[$case]} / ours in 1 KB, p99: $(Ratio "$(P99Of "$case" veltrane-mail)" "$(P99Of 1kb veltrane-mail)") (goal at most 2)"
done
echo "  50 MB one line / ours in 50 MB of short lines, at the start: p99 $(Ratio "$(P99Of one-line veltrane-mail)" "$(P99Of start veltrane-mail)") (goal at most 2), median $(Ratio "$(MedianOf one-line veltrane-mail)" "$(MedianOf start veltrane-mail)")"

echo
echo "hard bodies, ours alone: key press to screen in ms"
printf '  %-22s %9s %9s %6s %7s   %s\n' body median p99 rounds presses "p99 / ours in 1 KB"
for case in standins lf-end undecodable-end nospace; do
  samples="$work/$case.veltrane-mail"
  if [[ -e "$samples.unfinished" ]]; then
    figures="did not finish in time ($timeoutSeconds s, 30 s a press)"
  elif [[ -s "$samples" ]]; then
    figures=$(printf '%9.3f %9.3f' "$(MedianOf "$case" veltrane-mail)" "$(P99Of "$case" veltrane-mail)")
  else
    figures=failed
  fi
  printf '  %-22s %19s %6d %7d   %s (goal at most 2)\n' "${caseLabel[$case]}" "$figures" \
    "$(Count "$samples")" "$(Count "$samples.times")" \
    "$(Ratio "$(P99Of "$case" veltrane-mail)" "$(P99Of 1kb veltrane-mail)")"
done

# The figures of the select-all cases: medians of the rounds, the worst round beside them.
Worst() { [[ -s "$1" ]] && cut -d' ' -f"$2" "$1" | sort -g | tail -n 1; }
echo
echo "Ctrl+A in 50 MB (${bodyBytes[50mb]} bytes), then a key: ms to the screen, median (worst) of the rounds"
for case in all-right all-typed; do
  samples="$work/$case.veltrane-mail"
  if [[ ! -s "$samples" ]]; then
    echo "  ${caseLabel[$case]}: failed or did not finish; see above"
    continue
  fi
  # Growth from before Ctrl+A to after the last key: resident now, and the peak on the way.
  awk '{ print $4 - $3, $5 - $3 }' "$samples" >"$samples.growth"
  echo "  ${caseLabel[$case]} ($(Count "$samples") rounds):" \
    "Ctrl+A $(Median "$samples" 1) ($(Worst "$samples" 1)) ms (goal at most 50)," \
    "${caseSecondKey[$case]} $(Median "$samples" 2) ($(Worst "$samples" 2)) ms (goal at most 50)"
  awk -v body="${bodyBytes[50mb]}" -v typed="$([[ $case == all-typed ]] && echo 1 || echo 0)" \
    -v resident="$(Median "$samples.growth" 1)" -v peak="$(Median "$samples.growth" 2)" 'BEGIN {
      goal = typed ? "at most 1: the undo step holds the body it replaced" : "0: Right makes no undo step"
      printf "    memory growth, median: resident %.1f MB, %.2f of the body; peak %.1f MB, %.2f of the body (goal %s)\n",
        resident / 1024, resident * 1024 / body, peak / 1024, peak * 1024 / body, goal
    }'
done
