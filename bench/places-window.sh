#!/usr/bin/env bash
# What paging through many saved places costs, in a private Xvfb display
# beside the sample service: for each count of places in ZX_PLACES_COUNTS
# ("10 200"), that many places of the sample service's gazetteer (its U.S.
# places, by their ZIP codes, in the file's order) are saved, the program
# starts on the clock of the first, and the Right key pages through all of
# them and back to the first, each move waiting for the frame that answers
# it (from the program's frame log) and then for the rest of ZX_PLACES_PACE
# seconds (0.6). Printed for each run, with the load average beside it: the
# proportional set size (PSS, /proc/PID/smaps_rollup) ZX_PLACES_SETTLE
# seconds (3) after the last move, and the program's processor time per
# move (every thread's schedstat, from one key to the next) over the first
# ten moves and over the last ten. Then the medians over ZX_PLACES_RUNS
# runs (3) and the goals: PSS after the most places <= 1.3x after the
# fewest, and the processor time of a move flat in the number of places
# (the last ten moves of the most places against the first ten of the
# fewest). Run by hand:
#
#   bench/places-window.sh [BUILD_DIR]     (default: build; needs Xvfb, xdotool, curl)
#
# ZX_PLACES_PROGRAM measures another build of the program beside this
# build's sample service (an older copy, to compare with). The frame logs
# are kept in ZX_PLACES_LOGS (/tmp/zx-places-window).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-${ZEPHYRIX_BUILD:-$top/build}}" && pwd)
program=${ZX_PLACES_PROGRAM:-$build/programs/zephyrixclock}
read -ra counts <<<"${ZX_PLACES_COUNTS:-10 200}"
runs=${ZX_PLACES_RUNS:-3}
pace=${ZX_PLACES_PACE:-0.6}
settle=${ZX_PLACES_SETTLE:-3}
logs=${ZX_PLACES_LOGS:-${TMPDIR:-/tmp}/zx-places-window}
mkdir -p "$logs"

# The gazetteer's U.S. places: "ZIP name", one a line.
mapfile -t gazetteer < <(awk -F'|' '!/^#/ && NF >= 7 && $7 != "" { print $7, $1 }' \
  "$top/testdata/sample-service/gazetteer.txt")
for count in "${counts[@]}"; do
  ((count >= 10 && count <= ${#gazetteer[@]})) || {
    echo "places-window.sh: each count lies between 10 and ${#gazetteer[@]}" >&2
    exit 2
  }
done

# shellcheck source-path=SCRIPTDIR source=lib/window-bench.sh
source "$top/bench/lib/window-bench.sh"

# The sample service's control: `control clear` empties its record of
# requests before each run.
control() { curl -s -H "Host: control.localhost" "http://127.0.0.1:$port/$1"; }
pss_kib() { awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup"; }
now() { awk '{ print $1 }' /proc/uptime; }
# A frame drawn after the key given past line FROM of the frame log.
answered() {
  tail -n +"$(($1 + 1))" "$log" | awk '$1 == "input" && $2 == "key" { k = 1 } k && $1 == "frame" { f = 1; exit } END { exit !f }'
}

# One run over COUNT places: prints "COUNT PSS_KIB FIRST_NS LAST_NS LOAD",
# the processor times per move over the first and the last ten moves.
measure() {
  local count=$1 run=$2 move from started rest app window
  export ZEPHYRIX_HOME="$work/home-$count-$run"
  save_places "${gazetteer[@]:0:count}"
  log="$logs/places-$count-run$run.log"
  control clear >/dev/null
  start 0 env ZEPHYRIX_FRAME_LOG="$log" "$program"
  app=$started
  wait_for 30 asked_for_forecast
  sleep 3
  local cpu=()
  for ((move = 0; move < count; move++)); do
    cpu+=("$(cpu_ns "$app")")
    from=$(wc -l <"$log")
    started=$(now)
    xdotool windowfocus --sync "$window" key --clearmodifiers Right
    wait_for 10 answered "$from"
    rest=$(awk -v s="$started" -v n="$(now)" -v p="$pace" 'BEGIN { r = s + p - n; print (r > 0 ? r : 0) }')
    sleep "$rest"
  done
  cpu+=("$(cpu_ns "$app")")
  sleep "$settle"
  local pss
  pss=$(pss_kib "$app")
  kill "$app"
  wait "$app" 2>/dev/null || true
  echo "$count $pss $(((cpu[10] - cpu[0]) / 10)) $(((cpu[count] - cpu[count - 10]) / 10)) $(load_average)"
}

for ((run = 1; run <= runs; run++)); do
  for count in "${counts[@]}"; do
    measure "$count" "$run" >>"$work/runs.txt"
    tail -n 1 "$work/runs.txt" |
      awk '{ printf "run: %3d places, PSS %.1f MiB, per move %.1f ms (first 10), %.1f ms (last 10), load %s\n", $1, $2 / 1024, $3 / 1e6, $4 / 1e6, $5 }'
  done
done

awk -v runs="$runs" -v fewest="${counts[0]}" -v most="${counts[${#counts[@]} - 1]}" '
  function median(list, n,   i, j, t) {
    for (i = 2; i <= n; i++) for (j = i; j > 1 && list[j - 1] > list[j]; j--) { t = list[j]; list[j] = list[j - 1]; list[j - 1] = t }
    return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
  }
  { k = ++n[$1]; pss[$1, k] = $2; first[$1, k] = $3; last[$1, k] = $4; if (!($1 in seen)) { seen[$1]; order[++counts] = $1 } }
  END {
    printf "median over %d runs:\n", runs
    for (c = 1; c <= counts; c++) {
      p = order[c]
      for (i = 1; i <= n[p]; i++) { a[i] = pss[p, i]; f[i] = first[p, i]; l[i] = last[p, i] }
      mp[p] = median(a, n[p]); mf[p] = median(f, n[p]); ml[p] = median(l, n[p])
      printf "  %3d places: PSS %.1f MiB; per move %.1f ms (first 10), %.1f ms (last 10)\n", p, mp[p] / 1024, mf[p] / 1e6, ml[p] / 1e6
    }
    printf "PSS after %d places against after %d: %.2fx (goal: <= 1.3x)\n", most, fewest, mp[most] / mp[fewest]
    printf "per move, last 10 of %d places against the first 10 of %d: %.2fx (goal: flat)\n", most, fewest, ml[most] / mf[fewest]
  }' "$work/runs.txt"
