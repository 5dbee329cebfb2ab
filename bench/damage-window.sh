#!/usr/bin/env bash
# What the standing animated clock (its icons animated by the sample
# service's weather) costs against the least program that animates the same
# boxes: zx-bare-damage replays the application's own frame log, each frame's
# boxes at the time it had, drawing them into SDL's window surface and
# sending only them to the display. Both run side by side in one private Xvfb
# display over the same seconds, on each device profile (goal: <= 1.5x in
# processor time, each program's threads' time on a processor in
# nanoseconds from /proc, as the application uses about 1 % of a core and
# clock ticks count too few of it). Each run prints the load average beside
# it, as other work on the machine moves the ratio. Run by hand:
#
#   bench/damage-window.sh [BUILD_DIR]      (default: build; needs Xvfb, xdotool, curl)
#
# ZX_DAMAGE_DEVICES ("phone-4 pad-12.9") names the profiles, ZX_DAMAGE_RUNS
# (3) the runs of each, of which the median ratio is given; ZX_IDLE_SECONDS
# (30) and ZX_IDLE_SETTLE (10) the times. The frames replayed are the last
# four seconds' before the measure, the page having stood ZX_IDLE_SETTLE
# seconds since it asked for its forecast: a few seconds after that, its
# status line animates once, and replayed over and over those frames would
# weigh on the bare program alone. ZX_DAMAGE_APP measures another
# build of the application (an older one, say); one that writes no frame log
# is compared with the frames kept from an earlier run, in ZX_DAMAGE_LOGS
# (/tmp/zx-damage-window). ZX_DAMAGE_TIME (2026-06-15T13:40:00Z) is the
# moment the application and the sample service start from (ZEPHYRIX_TIME),
# so that every run shows the same weather and the hands in the same places;
# empty, they run on the real time. On phone-4 the same ratio is the animated
# clock's against the bare program drawing the same boxes (goal: <= 1.3x);
# the clock's sectors show still pictures at every moment, its hands and
# the current sector are what moves.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-${ZEPHYRIX_BUILD:-$top/build}}" && pwd)
seconds=${ZX_IDLE_SECONDS:-30}
settle=${ZX_IDLE_SETTLE:-10}
runs=${ZX_DAMAGE_RUNS:-3}
devices=${ZX_DAMAGE_DEVICES:-phone-4 pad-12.9}
app_program=${ZX_DAMAGE_APP:-$build/programs/zephyrixclock}
logs=${ZX_DAMAGE_LOGS:-${TMPDIR:-/tmp}/zx-damage-window}
moment=${ZX_DAMAGE_TIME-2026-06-15T13:40:00Z}
mkdir -p "$logs"
[ -z "$moment" ] || export ZEPHYRIX_TIME="$moment"
# Room for the pad's window at one pixel a point beside the bare one.
export ZX_XVFB_SCREEN=2200x1420x24

# shellcheck source-path=SCRIPTDIR source=lib/window-bench.sh
source "$top/bench/lib/window-bench.sh"

for device in $devices; do
  ratios=()
  for run in $(seq "$runs"); do
    export ZEPHYRIX_HOME="$work/home-$device-$run"
    frames="$work/frames-$device-$run.log"
    start 0 env ZEPHYRIX_DEVICE="$device" ZEPHYRIX_FRAME_LOG="$frames" "$app_program"
    app=$started
    width=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^WIDTH=//p')
    height=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^HEIGHT=//p')
    wait_for 30 asked_for_forecast
    sleep "$settle"
    # The frames of the last seconds (the first, whole ones left out): what
    # the bare program draws.
    if [ -s "$frames" ]; then
      awk '$1 == "frame" { t[++n] = $3; line[n] = $0 }
        END { for (i = 1; i <= n; i++) if (t[i] > t[n] - 4) print line[i] }' "$frames" >"$logs/$device.log"
    fi
    [ -s "$logs/$device.log" ] || { echo "no frames logged for $device (run the current build first)" >&2; exit 1; }
    start $((width + 40)) "$build/bench/zx-bare-damage" --replay "$logs/$device.log" "$width" "$height"
    bare=$started
    sleep 1
    load=$(load_average)
    a0=$(cpu_ns "$app") b0=$(cpu_ns "$bare")
    sleep "$seconds"
    a1=$(cpu_ns "$app") b1=$(cpu_ns "$bare")
    kill "$app" "$bare"; wait "$app" "$bare" 2>/dev/null || true
    ratio=$(awk -v a=$((a1 - a0)) -v b=$((b1 - b0)) 'BEGIN { print b ? a / b : "inf" }')
    ratios+=("$ratio")
    awk -v d="$device" -v r="$run" -v s="$seconds" -v a=$((a1 - a0)) -v b=$((b1 - b0)) -v load="$load" \
      -v n="$(wc -l <"$logs/$device.log")" 'BEGIN {
        printf "%s, run %d, %d s (%d frames replayed, load %s):  application %6.3f%% of a core, bare %6.3f%%, ratio %s\n",
          d, r, s, n, load, 100 * a / 1e9 / s, 100 * b / 1e9 / s, b ? sprintf("%.2fx", a / b) : "n/a"
      }'
  done
  goal='<= 1.5x'
  [ "$device" != phone-4 ] || goal='<= 1.5x; the animated clock <= 1.3x'
  printf '%s\n' "${ratios[@]}" | sort -g | awk -v d="$device" -v goal="$goal" -v at="${moment:-the real time}" '{ v[NR] = $1 } END {
    printf "%s: median ratio %.2fx over %d runs from %s (goal: %s)\n", d, v[int((NR + 1) / 2)], NR, at, goal }'
done
