#!/usr/bin/env bash
# The benchmark command: installs what is missing (with the benchmarks' own tools),
# builds the tree into build/ and runs every benchmark in turn, each through its
# bench/*/run.sh: the reader, first paint and memory, typing, and delivery. Every
# figure of the README's table comes from this run.
# Usage: bench.sh [ROUNDS]   (each benchmark picks its own default; the reader and
# delivery benchmarks keep their own rounds)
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
