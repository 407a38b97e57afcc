#!/usr/bin/env bash
# The test command: installs what is missing, builds everything into build/ and runs
# the whole test suite with CTest. Its exit status is CTest's.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" --parallel "$jobs"
cd "$root/build"
# A suite that finds no test at all is a broken build, not a pass.
exec ctest --output-on-failure --no-tests=error --parallel "$jobs"
