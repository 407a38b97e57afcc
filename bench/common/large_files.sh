# shellcheck shell=bash
# The room that the benchmarks' largest message files need, shared by sourcing this file.
# FreeMegabytes DIRECTORY: the megabytes free on the file system that holds DIRECTORY.
# WantLargest DIRECTORY MEGABYTES NAME: status 0 when the case NAME, whose files and their
# neighbours take MEGABYTES in DIRECTORY, is to run; otherwise prints why it is left out.
# BENCH_WITHOUT_500MB=1 leaves it out on any machine.

FreeMegabytes() {
  df -Pk "$1" | awk 'NR == 2 { print int($4 / 1024) }'
}

WantLargest() {
  local directory=$1 megabytes=$2 name=$3 free
  if [[ "${BENCH_WITHOUT_500MB:-}" == 1 ]]; then
    echo "  $name left out: BENCH_WITHOUT_500MB=1"
    return 1
  fi
  free=$(FreeMegabytes "$directory")
  # Twice the files' size, so that the machine's other work keeps room beside them.
  if ((free < 2 * megabytes)); then
    echo "  $name left out: $free MB free in $directory, where it needs $megabytes MB and as much to spare (BENCH_WITHOUT_500MB=1 says so before)"
    return 1
  fi
}
