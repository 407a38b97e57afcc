# shellcheck shell=bash
# Figures that the benchmarks' run.sh scripts print, shared by sourcing this file.
# Median FILE COLUMN: the median of one space-separated column; empty when FILE is empty.
# Ratio A B: A / B with two decimals, or "n/a" when either is missing.

Median() {
  local file=$1 column=$2
  [[ -s "$file" ]] || return 0
  cut -d' ' -f"$column" "$file" | sort -g |
    awk '{ value[NR] = $1 } END { if (NR % 2) print value[(NR + 1) / 2]; else print (value[NR / 2] + value[NR / 2 + 1]) / 2 }'
}

Ratio() {
  [[ -n "$1" && -n "$2" ]] || { echo "n/a"; return; }
  awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'
}
