#!/usr/bin/env bash
# Reader benchmark: a 50 MB message file through the message reader beside a plain
# read of the same file into memory. Prints the ratio of one run.
# Usage: run.sh   (it keeps its own rounds and ignores any argument scripts/bench.sh
# passes; BUILD_DIR defaults to build/ at the top of the tree)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
program=${BUILD_DIR:-$root/build}/bench/reader/bench_reader
if [[ ! -x $program ]]; then
  echo "reader: $program is missing; build the tree first (scripts/bench.sh does)." >&2
  exit 1
fi
exec "$program"
