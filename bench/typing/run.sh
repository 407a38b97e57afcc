#!/usr/bin/env bash
# Typing benchmark: how soon a key typed into a composed body of 5 MB shows on the screen,
# measured from outside by bench_key_latency (XTEST key presses, DAMAGE on the window) on
# a private Xvfb without a window manager. Compares the program, opened in compose mode,
# with the bare Qt window holding the same body editable (the toolkit's floor), round by
# round in turn. Prints the ratio of the medians with the medians beside it.
# Usage: run.sh [ROUNDS] [PRESSES]   (BUILD_DIR defaults to build/ at the top of the tree)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
buildDir=${BUILD_DIR:-$root/build}
rounds=${1:-9}
presses=${2:-50}

if [[ "${VELTRANE_BENCH_SESSION:-}" != "1" ]]; then
  export VELTRANE_BENCH_SESSION=1 BUILD_DIR="$buildDir"
  exec bash "$root/tests/e2e/x_session.sh" --screen 1280x1024x24 -- \
    bash "$here/run.sh" "$rounds" "$presses"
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

source "$here/../common/stats.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Quiet and equal for both subjects: no accessibility bus to wait for, a runtime directory.
export XDG_RUNTIME_DIR="$work/runtime" NO_AT_BRIDGE=1
mkdir -m 700 "$XDG_RUNTIME_DIR"

ownAddress=you@example.org
bodyBytes=5000000

# A message of one's own (so it opens in compose mode) whose body is prose: paragraphs
# of word-wrapped lines of varying length, empty lines between them, CR LF throughout.
# The same pseudo-random words every run, so that every round types into the same text.
WriteComposedMessage() {
  local path=$1
  printf '%s\r\n' "$ownAddress" '14.03.2025 09:26:53' anna.berg@example.org \
    lars.holm@example.org '' >"$path"
  awk -v bytes="$bodyBytes" '
    function Next() { seed = (seed * 16807) % 2147483647; return seed }
    BEGIN {
      count = split("the of and to in a is that for it as was with be by on not he this are " \
        "or his from at which but have an they you were her she there been one all we " \
        "quarter figures report meeting budget team project invoice delivery schedule " \
        "attached please find below regards thanks morning tomorrow Monday Friday " \
        "customer order numbers totals second review draft update changes agreed " \
        "warehouse shipment contract proposal colleagues minutes agenda office", word, " ")
      seed = 20250314
      written = 0
      while (written < bytes) {
        lines = 2 + Next() % 7
        for (l = 0; l < lines && written < bytes; ++l) {
          width = 55 + Next() % 20
          line = word[1 + Next() % count]
          while (length(line) < width) line = line " " word[1 + Next() % count]
          if (l == lines - 1) line = line "."
          printf "%s\r\n", line
          written += length(line) + 2
        }
        printf "\r\n"
        written += 2
      }
    }' | head -c "$bodyBytes" >>"$path"
}

message="$work/composed.vtmsg"
WriteComposedMessage "$message"

# Runs one subject once and appends "median-ms p90-ms" to its sample file.
Sample() {
  local name=$1
  shift
  local line
  if line=$("$keyLatency" --presses "$presses" --timeout 120 -- "$@" \
    2>>"$work/$name.log" </dev/null); then
    sed -E 's/key_latency_median_ms=([0-9.]+) key_latency_p90_ms=([0-9.]+) .*/\1 \2/' <<<"$line" \
      >>"$work/$name.samples"
  else
    echo "typing: $name failed in this round: $(tail -n 1 "$work/$name.log")" >&2
  fi
}

RunSubject() {
  case "$1" in
    veltrane-mail)
      local outbox
      outbox=$(mktemp -d "$work/outbox.XXXXXX")
      Sample "$1" "$program" E "$ownAddress" "$message" "$outbox"
      ;;
    floor) Sample "$1" "$bareWindow" --editable "$message" ;;
  esac
}

# Each round starts with the other subject, so that neither warm caches nor the order
# favour either.
subjects=(veltrane-mail floor)
echo "typing: $rounds rounds of $presses key presses into a $bodyBytes-byte composed body, Xvfb $(dpkg-query -W -f='${Version}' xvfb 2>/dev/null), no window manager"
for ((round = 0; round < rounds; ++round)); do
  for ((index = 0; index < ${#subjects[@]}; ++index)); do
    RunSubject "${subjects[(round + index) % ${#subjects[@]}]}"
  done
done

Rounds() {
  if [[ -f "$1" ]]; then wc -l <"$1"; else echo 0; fi
}

oursMedian=$(Median "$work/veltrane-mail.samples" 1)
floorMedian=$(Median "$work/floor.samples" 1)
oursP90=$(Median "$work/veltrane-mail.samples" 2)
floorP90=$(Median "$work/floor.samples" 2)
echo
echo "key press to screen, median over rounds of each round's figure"
printf '  %-14s median %8s ms   p90 %8s ms   %d rounds\n' veltrane-mail "${oursMedian:-failed}" \
  "${oursP90:-failed}" "$(Rounds "$work/veltrane-mail.samples")"
printf '  %-14s median %8s ms   p90 %8s ms   %d rounds\n' floor "${floorMedian:-failed}" \
  "${floorP90:-failed}" "$(Rounds "$work/floor.samples")"
echo "  ours / floor: median $(Ratio "$oursMedian" "$floorMedian"), p90 $(Ratio "$oursP90" "$floorP90")   (goal: median within 1.20)"
