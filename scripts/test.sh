#!/usr/bin/env bash
# The test command: installs what is missing, builds everything into build/ and runs
# the whole test suite with CTest; builds the Debian package and checks it unpacked,
# without installing it (package-test.sh), and builds the program as on a machine without
# GoogleTest (build-without-gtest/). Then, where clang's libFuzzer is installed, it runs
# each fuzz target for a short seeded time (build-fuzz/), and finally the whole suite
# again under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/). The first
# failing phase ends it with that phase's status.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
fuzzTargets=(message_reader round_trip body_text body_control message_file_conversion)
# Long enough to get past the seeds into fresh inputs, short enough for every run.
fuzzSeconds=20
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Phase NAME COMMAND...: runs one phase and says how long it took.
Phase() {
  local name=$1 start=$SECONDS
  shift
  echo "test.sh: phase $name"
  "$@"
  echo "test.sh: phase $name passed in $((SECONDS - start)) s"
}

Suite() {
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$root/build" --parallel "$jobs"
  # A suite that finds no test at all is a broken build, not a pass.
  ctest --test-dir "$root/build" --output-on-failure --no-tests=error --parallel "$jobs"
}

HaveLibFuzzer() {
  command -v clang++ >/dev/null || return 1
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
    clang++ -fsanitize=fuzzer -x c++ - -o "$scratch/fuzzer-probe" 2>/dev/null
}

# Each target starts from a scratch copy of the stored inputs, so what it finds
# never lands in the repository; a crash input is kept in build-fuzz/crashes/.
Fuzz() {
  local build=$root/build-fuzz target corpus
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DVELTRANE_FUZZ=ON \
    -DVELTRANE_BUILD_TESTS=OFF -DVELTRANE_BUILD_BENCH=OFF
  cmake --build "$build" --parallel "$jobs" --target "${fuzzTargets[@]/%/_fuzzer}"
  mkdir -p "$build/crashes"
  # The targets rewrite a scratch file for every input: memory is many times faster than disk.
  local fileDirectory=${TMPDIR:-/tmp}
  if [[ -d /dev/shm ]]; then
    fileDirectory=/dev/shm
  fi
  for target in "${fuzzTargets[@]}"; do
    corpus=$scratch/corpus-$target
    mkdir "$corpus"
    find "$root/fuzz/corpus" -type f ! -name .gitattributes -exec cp -t "$corpus" {} +
    # The body control's target runs Qt, whose fonts stay allocated: the
    # sanitizer build's suppressions, as for the tests.
    TMPDIR=$fileDirectory LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0 \
      "$build/fuzz/${target}_fuzzer" -max_total_time="$fuzzSeconds" \
      -seed=1 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/crashes/$target-" "$corpus"
  done
}

# The by-hand build of the README on a machine without GoogleTest: configuring
# says that the tests are left out, and the program still builds.
WithoutGoogleTest() {
  local build=$root/build-without-gtest
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DVELTRANE_BUILD_BENCH=OFF >"$scratch/configure.log" 2>&1 ||
    { cat "$scratch/configure.log"; return 1; }
  grep -q "left out" "$scratch/configure.log" ||
    { cat "$scratch/configure.log"; echo "test.sh: no word that the tests are left out" >&2; return 1; }
  cmake --build "$build" --parallel "$jobs" --target veltrane-mail
}

# Leak reports of system libraries that Qt leaves allocated at exit are suppressed
# by tests/lsan.supp; every other leak, and every sanitizer finding, fails the test.
Sanitize() {
  local build=$root/build-asan
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELTRANE_SANITIZE=ON -DVELTRANE_BUILD_BENCH=OFF
  cmake --build "$build" --parallel "$jobs"
  LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir "$build" --output-on-failure --no-tests=error --parallel "$jobs"
}

bash "$root/scripts/install-deps.sh"
Phase suite Suite
Phase package bash "$root/scripts/package-test.sh" "$root/build"
Phase without-gtest WithoutGoogleTest
if HaveLibFuzzer; then
  Phase fuzz Fuzz
else
  echo "test.sh: clang++ with libFuzzer (libclang-rt-14-dev) is missing; fuzzing skipped" >&2
fi
Phase sanitizers Sanitize
