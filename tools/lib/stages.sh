# Stage timing for the project's scripts (sourced). A script marks where a
# stage starts with stage_begin and where it ends with stage_end <name>; when
# ZX_STAGE_TIMES names a file (tools/test sets it), each stage's seconds are
# appended there, one "name<TAB>seconds" line each, for the summary at the
# end of a run.
stage_begin() {
  zx_stage_started=$SECONDS
}

stage_end() {
  local seconds=$((SECONDS - ${zx_stage_started:-$SECONDS}))
  if [ -n "${ZX_STAGE_TIMES:-}" ]; then
    printf '%s\t%d\n' "${ZX_STAGE_PREFIX:-}$1" "$seconds" >> "$ZX_STAGE_TIMES"
  fi
}

# Prints the stages recorded in $ZX_STAGE_TIMES as minutes and seconds, with
# their total. A stage named in brackets ran beside the others (ZX_STAGE_PREFIX
# names such stages) and is left out of the total.
stage_summary() {
  [ -s "${ZX_STAGE_TIMES:-}" ] || return 0
  awk -F'\t' '
    function clock(s) { return sprintf("%dm%02ds", s / 60, s % 60) }
    { printf "  %-46s %s\n", $1, clock($2); if ($1 !~ /^\(/) total += $2 }
    END { printf "  %-46s %s\n", "total", clock(total) }' "$ZX_STAGE_TIMES"
}

# Prints the ten slowest tests of a CTest run from its output (the file
# named), so that growth is seen where it happens. The list is cut by awk,
# which reads to the end: a head that stopped reading would end sort with
# SIGPIPE, and under pipefail the run with status 141.
slowest_tests() {
  [ -s "${1:-}" ] || return 0
  echo "test: the ten slowest tests"
  sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9]+\.[0-9]+) sec$/\2\t\1/p' "$1" \
    | sort -t$'\t' -k1,1 -g -r \
    | awk -F'\t' 'NR <= 10 { printf "  %7.1f s  %s\n", $1, $2 }'
}
