#!/usr/bin/env bash
# What the application costs standing still in a real window, beside a bare
# SDL program measured over the same seconds in the same private Xvfb display:
#   1. its days page against a bare window waiting for events (goal: <= 1.2x);
#   2. its clock with animated icons (the sample service's weather) against a
#      bare program redrawing 12 boxes of a sector icon's size 60 times a
#      second (goal: <= 1.3x);
#   3. that clock under the Options screen presented over it at the start
#      (--settings), and 4. under Add City (the side panel's +), each against
#      a bare window waiting for events (goal: <= 1.2x, the clock standing);
#   5. Add City's manual search standing, against the same (goal: <= 2
#      wakeups a second);
#   6. the clock with no service reachable, only its second hand ticking,
#      against a bare program drawing the few frames of a hand's tick in a
#      box of the hand's size at the start of every second (goal: <= 1.3x,
#      in processor time and in wakeups across all threads).
# Prints processor time (all threads' time on a processor, in nanoseconds
# from /proc: clock ticks count too few of a program using 1 % of a core)
# in CPU-seconds and in % of one core, with the load average, the main
# thread's voluntary context switches a second (its
# wakeups) and those of all its threads together. Run by hand:
#
#   bench/idle-window.sh [BUILD_DIR]      (default: build; needs Xvfb, xdotool, curl, ImageMagick)
#
# ZX_IDLE_SECONDS (30) and ZX_IDLE_SETTLE (5) change the times; the screens
# measured are kept in ZX_IDLE_SCREENS (/tmp/zx-idle-window) to look at.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-${ZEPHYRIX_BUILD:-$top/build}}" && pwd)
seconds=${ZX_IDLE_SECONDS:-30}
settle=${ZX_IDLE_SETTLE:-5}
# On phone-4 at one pixel a point: the window, a sector icon's round window
# (two times its 17-point radius) and the calendar button in the header.
width=320 height=568 icon=34 calendar_x=262 calendar_y=36
# The second hand's box: the hand turned half-way between upright and level,
# with its shadow; its tick is 0.09 s, six frames at 60 a second.
hand=96 tick_frames=6
shots=${ZX_IDLE_SCREENS:-${TMPDIR:-/tmp}/zx-idle-window}
mkdir -p "$shots"

# shellcheck source-path=SCRIPTDIR source=lib/window-bench.sh
source "$top/bench/lib/window-bench.sh"

# The bare program shows its window as the application does: drawn into the
# window's own surface, sending only the boxes drawn.
start_bare() {
  start $((width + 40)) "$build/bench/zx-bare-window" --surface "$@" $width $height
  bare=$started
}

# The application on a fresh home, with the arguments after the home's
# name, once it has asked the sample service for its forecast. ZX_DEVICE
# names the device profile (the bench's phone-4 unless set; empty for the
# default phone, whose places the clicks below are for).
start_application() {
  export ZEPHYRIX_HOME="$work/home-$1"
  shift
  start 0 env ZEPHYRIX_DEVICE="${ZX_DEVICE-$ZEPHYRIX_DEVICE}" "$build/programs/zephyrixclock" "$@"
  app=$started app_window=$window
  wait_for 30 asked_for_forecast
}

# The screen has stayed the same for a second.
still() {
  import -window "$1" "$work/a.png"
  sleep 1
  import -window "$1" "$work/b.png"
  [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)" = 0 ]
}

# Processor nanoseconds (all threads alive), the main thread's voluntary
# switches and those of all the threads alive.
sample() {
  echo "$(cpu_ns "$1") $(awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/task/$1/status")" \
    "$(cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }')"
}

# Measures the two programs over the same seconds and prints them beside the goal.
compare_for() {
  local what=$1 a=$2 b=$3 goal=$4
  local a0 b0 a1 b1 load
  load=$(load_average)
  read -ra a0 <<<"$(sample "$a")"
  read -ra b0 <<<"$(sample "$b")"
  sleep "$seconds"
  read -ra a1 <<<"$(sample "$a")"
  read -ra b1 <<<"$(sample "$b")"
  awk -v what="$what" -v goal="$goal" -v s="$seconds" -v load="$load" \
    -v at=$((a1[0] - a0[0])) -v bt=$((b1[0] - b0[0])) -v aw=$((a1[1] - a0[1])) -v bw=$((b1[1] - b0[1])) \
    -v aa=$((a1[2] - a0[2])) -v ba=$((b1[2] - b0[2])) 'BEGIN {
      printf "%s, %d s (load %s):\n", what, s, load
      printf "  application %7.3f CPU-s (%5.2f%% of a core)  %7.1f wakeups/s  %7.1f in all threads\n", at / 1e9, 100 * at / 1e9 / s, aw / s, aa / s
      printf "  bare        %7.3f CPU-s (%5.2f%% of a core)  %7.1f wakeups/s  %7.1f in all threads\n", bt / 1e9, 100 * bt / 1e9 / s, bw / s, ba / s
      printf "  ratio       %s, wakeups in all threads %s  (goal: <= %sx)\n", bt ? sprintf("%.2fx", at / bt) : sprintf("n/a, the bare program used no time"), ba ? sprintf("%.2fx", aa / ba) : "n/a", goal
    }'
}

# 1. The days page beside a bare window waiting for events.
start_application days
xdotool mousemove --sync --window "$app_window" $calendar_x $calendar_y click 1
start_bare --stay
wait_for 20 still "$app_window"
sleep "$settle"
import -window "$app_window" "$shots/days.png"
compare_for "days page against a bare window" "$app" "$bare" 1.2
kill "$app" "$bare"; wait "$app" "$bare" 2>/dev/null || true

# 2. The clock with animated icons beside a bare program redrawing 12 boxes.
start_application clock
start_bare --redraw-boxes 12 $icon
sleep "$settle"
import -window "$app_window" "$shots/clock.png"
compare_for "clock with animated icons against 12 boxes at 60 frames/s" "$app" "$bare" 1.3
kill "$app" "$bare"; wait "$app" "$bare" 2>/dev/null || true

# 3. The clock under the Options screen presented over it at the start.
start_application options --settings OptionsViewController
start_bare --stay
wait_for 20 still "$app_window"
sleep "$settle"
import -window "$app_window" "$shots/options.png"
compare_for "clock under the Options screen against a bare window" "$app" "$bare" 1.2
kill "$app" "$bare"; wait "$app" "$bare" 2>/dev/null || true

# 4. The clock under Add City, opened from the side panel on the default
# phone (the menu button, then the panel's +), and 5. Add City's manual search.
ZX_DEVICE='' start_application addcity
sleep "$settle"
xdotool mousemove --sync --window "$app_window" 352 646 click 1
sleep 2
xdotool mousemove --sync --window "$app_window" 314 34 click 1
start_bare --stay
wait_for 20 still "$app_window"
sleep "$settle"
import -window "$app_window" "$shots/addcity.png"
compare_for "clock under Add City against a bare window" "$app" "$bare" 1.2
xdotool mousemove --sync --window "$app_window" 150 104 click 1
wait_for 20 still "$app_window"
sleep "$settle"
import -window "$app_window" "$shots/search.png"
compare_for "Add City's manual search against a bare window (goal: <= 2 wakeups/s)" "$app" "$bare" 1.2
kill "$app" "$bare"; wait "$app" "$bare" 2>/dev/null || true

# 6. The clock with no service reachable (a port nothing listens on: the
# forecast fails at once and is asked again later), its second hand ticking.
export ZEPHYRIX_HOME="$work/home-still"
start 0 env ZEPHYRIX_SERVICE=127.0.0.1:1 ZEPHYRIX_SERVICE_PORT=1 "$build/programs/zephyrixclock"
app=$started app_window=$window
start_bare --redraw-boxes 1 $hand --burst $tick_frames
sleep "$settle"
import -window "$app_window" "$shots/still.png"
compare_for "clock with no service against a hand's box ticking once a second" "$app" "$bare" 1.3
echo "the screens measured: $shots/{days,clock,options,addcity,search,still}.png"
