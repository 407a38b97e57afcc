#!/usr/bin/env bash
# Send benchmark: a composed body of 50 MB to one recipient, from the key press that
# sends it (Alt+S, the Send button's access key) until the program's process has ended,
# measured from outside by bench_key_latency on a private Xvfb without a window manager;
# beside the time that dd takes to write the same number of bytes into the same outbox
# directory and flush them to disk, the two taking turns. The outbox lies on a disk, as
# flushes cost nothing on tmpfs: under the build tree, or in SEND_DIRECTORY. Prints the
# medians of the rounds and their ratio.
# Usage: run.sh [ROUNDS] [LARGE_ROUNDS]   (its only body is a large one, so it takes the
# rounds that the other benchmarks give their large bodies, default 5, and leaves ROUNDS
# to them; BUILD_DIR defaults to build/ at the top of the tree)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
buildDir=${BUILD_DIR:-$root/build}
smallRounds=${1:-}
rounds=${2:-5}
# Generous enough for a control that lays out all of 50 MB at the start.
timeoutSeconds=600

if [[ "${VELTRANE_BENCH_SESSION:-}" != "1" ]]; then
  export VELTRANE_BENCH_SESSION=1 BUILD_DIR="$buildDir"
  exec bash "$root/tests/e2e/x_session.sh" --screen 1280x1024x24 -- \
    bash "$here/run.sh" "$smallRounds" "$rounds"
fi

keyLatency="$buildDir/bench/typing/bench_key_latency"
program="$buildDir/veltrane-mail"
for binary in "$keyLatency" "$program"; do
  if [[ ! -x "$binary" ]]; then
    echo "send: $binary is missing; build the tree first (scripts/bench.sh does)." >&2
    exit 1
  fi
done

# shellcheck source-path=SCRIPTDIR source=../common/stats.sh
source "$here/../common/stats.sh"
# shellcheck source-path=SCRIPTDIR source=../common/messages.sh
source "$here/../common/messages.sh"

outboxBase=${SEND_DIRECTORY:-$buildDir/bench/send}
mkdir -p "$outboxBase"
fileSystem=$(stat -f -c %T "$outboxBase")
if [[ "$fileSystem" == tmpfs || "$fileSystem" == ramfs ]]; then
  echo "send: $outboxBase is on $fileSystem, where flushing costs nothing; set SEND_DIRECTORY to a directory on a disk." >&2
  exit 1
fi

work=$(mktemp -d)
outboxes=$(mktemp -d "$outboxBase/outboxes.XXXXXX")
trap 'rm -rf "$work" "$outboxes"' EXIT
# Quiet: no accessibility bus to wait for, a runtime directory.
export XDG_RUNTIME_DIR="$work/runtime" NO_AT_BRIDGE=1
mkdir -m 700 "$XDG_RUNTIME_DIR"

ownAddress=you@example.org
message="$work/send.vtmsg"
{
  WriteHeader "$ownAddress" anna.berg@example.org
  WriteProse 25000000
  WriteProse 25000000
} >"$message"
messageBytes=$(stat -c %s "$message")

# One round of the program: appends the time from Alt+S to its end, once the outbox holds
# the one file of the message.
SendOnce() {
  local outbox line delivered
  outbox=$(mktemp -d "$outboxes/outbox.XXXXXX")
  if ! line=$("$keyLatency" --presses 0 --timeout "$timeoutSeconds" --ending-keys alt+s -- \
    "$program" E "$ownAddress" "$message" "$outbox" 2>>"$work/send.log" </dev/null); then
    echo "send: the program failed in this round: $(tail -n 1 "$work/send.log")" >&2
  else
    delivered=("$outbox"/*.vtmsg)
    if [[ ${#delivered[@]} -eq 1 && -f "${delivered[0]}" ]] &&
      (($(stat -c %s "${delivered[0]}") >= messageBytes - 64)); then
      sed -E 's/.*keys_to_end_ms=([0-9.]+).*/\1/' <<<"$line" >>"$work/send.samples"
    else
      echo "send: the outbox of this round does not hold the one message: $(ls -l "$outbox")" >&2
    fi
  fi
  rm -rf "$outbox"
}

# One round of the reference: appends the milliseconds that dd takes to write the message
# file's bytes into an outbox and flush them.
WriteOnce() {
  local outbox started
  outbox=$(mktemp -d "$outboxes/outbox.XXXXXX")
  started=$EPOCHREALTIME
  if dd if="$message" of="$outbox/.reference" bs=1M conv=fsync status=none; then
    awk -v from="$started" -v to="$EPOCHREALTIME" 'BEGIN { printf "%.3f\n", (to - from) * 1000 }' \
      >>"$work/write.samples"
  else
    echo "send: dd failed in this round" >&2
  fi
  rm -rf "$outbox"
}

echo "send: $messageBytes-byte message to one recipient, outbox on $fileSystem; Xvfb $(dpkg-query -W -f='${Version}' xvfb 2>/dev/null), no window manager; $rounds rounds"
for ((round = 0; round < rounds; ++round)); do
  if ((round % 2)); then
    WriteOnce
    SendOnce
  else
    SendOnce
    WriteOnce
  fi
done

# Figure NAME: the median of the rounds' milliseconds, or "failed" when none succeeded.
Figure() {
  local median
  median=$(Median "$work/$1.samples" 1)
  if [[ -n "$median" ]]; then printf '%.1f' "$median"; else echo failed; fi
}

echo
echo "time in ms, median of the rounds"
printf '  %-40s %9s %3d rounds\n' "Alt+S to the end of the program" "$(Figure send)" \
  "$(Count "$work/send.samples")"
printf '  %-40s %9s %3d rounds\n' "dd writing and flushing as many bytes" "$(Figure write)" \
  "$(Count "$work/write.samples")"
echo "  send / write and flush: $(Ratio "$(Median "$work/send.samples" 1)" "$(Median "$work/write.samples" 1)") (goal at most 2)"
