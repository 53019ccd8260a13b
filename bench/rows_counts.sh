#!/bin/sh
# rows_counts.sh - counts the instructions of each rows_bench line with
# callgrind, the generated classes beside the floor in one sitting, and
# prints what a row costs beyond the log-in on each side and their ratio.
#   bench/rows_counts.sh BUILD-DIR [ROWS [DATABASE...]]
# ROWS defaults to 10000; DATABASE to sqlite and postgresql (which needs the
# private server: testing/pg-server.sh run bench/rows_counts.sh build).
# Each side is counted at ROWS and at 0 rows, both under the toggle on
# runOne (the side alone, not its world); the difference is its rows' own
# cost, the log-in and the statement's setting up left out.
set -eu
build=$1
rows=${2:-10000}
shift; [ $# -gt 0 ] && shift
databases=${*:-sqlite postgresql}
out=${TMPDIR:-/tmp}/kiv-rows-counts.$$
mkdir -p "$out"
trap 'rm -rf "$out"' EXIT

count() { # database side rows
  valgrind --tool=callgrind --toggle-collect='*runOne*' --callgrind-out-file="$out/cg" \
    "$build/bench/rows_bench" --line "$1" "$2" "$3" 2>&1 >/dev/null |
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}

printf '%-11s %-14s %14s %14s %9s %9s\n' database side generated floor 'a row' 'a row/fl' 
for database in $databases; do
  for side in wide-select narrow-select wide-insert narrow-insert; do
    system=$(count "$database" "$side" "$rows"); system0=$(count "$database" "$side" 0)
    floor=$(count "$database" "bare-$side" "$rows"); floor0=$(count "$database" "bare-$side" 0)
    awk -v d="$database" -v s="$side" -v a="$system" -v a0="$system0" -v b="$floor" -v b0="$floor0" -v n="$rows" \
      'BEGIN { printf "%-11s %-14s %14d %14d %9.0f %9.0f  %.2fx whole, %.2fx a row\n", d, s, a, b,
               (a - a0) / n, (b - b0) / n, a / b, (a - a0) / (b - b0) }'
  done
done
