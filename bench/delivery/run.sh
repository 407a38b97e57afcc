#!/usr/bin/env bash
# Delivery benchmark: 1000 durable outbox files staged all at once beside the classic
# one-by-one maildir way, in a directory on the build's disk (flushes cost nothing on
# tmpfs, so /tmp would tell nothing). Prints the ratio of one run.
# Usage: run.sh   (it keeps its own rounds and ignores any argument scripts/bench.sh
# passes; BUILD_DIR defaults to build/ at the top of the tree; DELIVERY_DIRECTORY picks
# another directory)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
program=${BUILD_DIR:-$root/build}/bench/delivery/bench_delivery
if [[ ! -x $program ]]; then
  echo "delivery: $program is missing; build the tree first (scripts/bench.sh does)." >&2
  exit 1
fi
exec "$program" ${DELIVERY_DIRECTORY:+"$DELIVERY_DIRECTORY"}
