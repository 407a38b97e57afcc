#!/usr/bin/env bash
# Open-stages benchmark: what happens between reading a message file and the body's first
# paint, stage by stage (plain read, reader, decode check, paragraph index, UTF-16 index,
# the body control taking the text, its first layout and paint on Qt's offscreen
# platform), for 50 MB of ordinary CR LF lines, 50 MB bodies hard for one stage or another
# (LF only, CR LF only, CJK lines, one line without a space, bytes 0x80-0xFF), and 150 MB
# and 500 MB of ordinary lines. Prints each stage's median and its ratio to ordinary 50 MB.
# Usage: run.sh [ROUNDS] [LARGE_ROUNDS]   (as scripts/bench.sh passes them: every body here
# is a large one, so LARGE_ROUNDS rounds, default 3; ROUNDS is not used; BUILD_DIR defaults
# to build/ at the top of the tree; BENCH_WITHOUT_500MB=1 leaves the 500 MB body out, as
# a machine without 2 GB free on TMPDIR's file system does itself)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
program=${BUILD_DIR:-$root/build}/bench/open_stages/bench_open_stages
rounds=${2:-3}
if [[ ! -x $program ]]; then
  echo "open_stages: $program is missing; build the tree first (scripts/bench.sh does)." >&2
  exit 1
fi
# shellcheck source-path=SCRIPTDIR source=../common/large_files.sh
source "$here/../common/large_files.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bodies=(lf-50mb crlf-50mb cjk-50mb nospace-50mb undecodable-50mb lines-150mb)
# The files of every body together, in MB.
megabytes=$((6 * 50 + 150))
if WantLargest "$work" $((megabytes + 500)) "500 MB of CR LF lines"; then
  bodies+=(lines-500mb)
fi
QT_QPA_PLATFORM=offscreen "$program" "$work" "$rounds" "${bodies[@]}"
