#!/usr/bin/env bash
# The benchmark command: installs what is missing (with the benchmarks' own tools),
# builds the tree into build/ and runs every benchmark in turn, each through its
# bench/*/run.sh: costly text, delivery, first paint and memory, the host's open, the
# stages of opening, the reader, Send, and typing. Every figure of the README's tables
# comes from this run.
# Usage: bench.sh [ROUNDS [LARGE_ROUNDS]]   (the rounds of the small and of the large
# bodies; each benchmark picks its own defaults, and the reader and delivery benchmarks
# keep their own rounds)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$root/scripts/install-deps.sh" --bench
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" --parallel "$(nproc)"

export BUILD_DIR="$root/build"
status=0
for benchmark in "$root"/bench/*/run.sh; do
  echo "== $(basename "$(dirname "$benchmark")")"
  bash "$benchmark" "$@" || status=$?
done
exit "$status"
