#!/usr/bin/env bash
# What the programs hold in memory, each alone in a private Xvfb display
# beside a bare SDL window of the application's size measured the same way:
#   1. the application once its clock has asked the sample service for the
#      forecast and settled (goal: <= 1.6x the bare window);
#   2. each widget program after ten refreshes (goal: <= 1.5x).
# Prints the proportional set size (PSS: private pages, and shared ones
# divided among the processes that map them) and its anonymous part, and
# the median of each ratio over the runs. The part in files moves with what
# else maps the same libraries at the time (a second program using the GL
# driver halves its share), so runs on a busy machine disagree; the
# anonymous part does not. The bare window is shown the way SDL shows one
# by default (through its GL renderer), as the goals were set against; the
# application draws into the window's own surface instead, so it maps no GL
# driver. Run by hand:
#
#   bench/pss-window.sh [BUILD_DIR]       (default: build; needs Xvfb, xdotool, curl)
#
# ZX_PSS_RUNS (3) and ZX_PSS_SETTLE (8 seconds for the application) change
# the runs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-${ZEPHYRIX_BUILD:-$top/build}}" && pwd)
runs=${ZX_PSS_RUNS:-3}
settle=${ZX_PSS_SETTLE:-8}
width=320 height=568
widgets=(zephyrixwidget zephyrixfcwidget zephyrixnowwidget)

# shellcheck source-path=SCRIPTDIR source=lib/window-bench.sh
source "$top/bench/lib/window-bench.sh"
export ZEPHYRIX_HOME="$work/home"

# PSS and its anonymous part (kB) of a running program.
pss() {
  awk '/^Pss:/ { p = $2 } /^Pss_Anon:/ { a = $2 } END { print p, a }' "/proc/$1/smaps_rollup"
}
# Ends a program measured and waits for it, so that the next runs alone.
finish() {
  kill "$1"
  wait "$1" 2>/dev/null || true
}

measure_bare() {
  "$build/bench/zx-bare-window" --stay $width $height >>"$work/programs.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  xdotool search --sync --onlyvisible --pid "$pid" >/dev/null
  sleep 2
  echo "bare $(pss "$pid")"
  finish "$pid"
}

measure_application() {
  "$build/programs/zephyrixclock" >>"$work/programs.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  xdotool search --sync --onlyvisible --pid "$pid" >/dev/null
  wait_for 30 asked_for_forecast
  sleep "$settle"
  echo "application $(pss "$pid")"
  finish "$pid"
}

measure_widget() {
  local log="$work/$1.log"
  : >"$log"
  "$build/programs/$1" --refresh 0.5 >"$log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  wait_for 60 grep -q "refresh 10:" "$log"
  echo "$1 $(pss "$pid")"
  finish "$pid"
}

for ((run = 1; run <= runs; run++)); do
  measure_bare
  measure_application
  for widget in "${widgets[@]}"; do measure_widget "$widget"; done
done | tee "$work/pss.txt"

# The ratios to the bare window of the same run, their medians beside the goals.
awk -v runs="$runs" '
  function median(list, n,   i, j, t) {
    for (i = 2; i <= n; i++) for (j = i; j > 1 && list[j - 1] > list[j]; j--) { t = list[j]; list[j] = list[j - 1]; list[j - 1] = t }
    return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
  }
  $1 == "bare" { run++; bare = $2; bareAnon = $3; next }
  { n[$1]++; ratio[$1, n[$1]] = $2 / bare; anon[$1, n[$1]] = $3 / bareAnon; order[$1] = order[$1] ? order[$1] : ++programs; name[programs] = $1 }
  END {
    printf "median over %d runs of PSS against a bare window (its anonymous part in brackets):\n", runs
    for (p = 1; p <= programs; p++) {
      k = name[p]
      for (i = 1; i <= n[k]; i++) { r[i] = ratio[k, i]; a[i] = anon[k, i] }
      printf "  %-18s %.2fx (%.2fx)  (goal: <= %sx)\n", k, median(r, n[k]), median(a, n[k]), k == "application" ? "1.6" : "1.5"
    }
  }' "$work/pss.txt"
