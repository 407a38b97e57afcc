# shellcheck shell=bash
# Figures that the benchmarks' run.sh scripts print, shared by sourcing this file.
# Median FILE COLUMN: the median of one space-separated column; empty when FILE is empty.
# Percentile FILE PERCENT: the nearest-rank percentile of a file of one number a line;
# empty when FILE is empty.
# Ratio A B: A / B with two decimals, or "n/a" when either is missing.
# Count FILE: the lines of FILE, 0 when there is none.

Median() {
  local file=$1 column=$2
  [[ -s "$file" ]] || return 0
  cut -d' ' -f"$column" "$file" | sort -g |
    awk '{ value[NR] = $1 } END { if (NR % 2) print value[(NR + 1) / 2]; else print (value[NR / 2] + value[NR / 2 + 1]) / 2 }'
}

Percentile() {
  local file=$1 percent=$2
  [[ -s "$file" ]] || return 0
  sort -g "$file" | awk -v percent="$percent" '
    { value[NR] = $1 }
    END { rank = int(NR * percent / 100); if (rank < NR * percent / 100) ++rank; if (rank < 1) rank = 1; print value[rank] }'
}

Ratio() {
  [[ -n "$1" && -n "$2" ]] || { echo "n/a"; return; }
  awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'
}

Count() {
  if [[ -f "$1" ]]; then wc -l <"$1"; else echo 0; fi
}
