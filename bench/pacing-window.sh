#!/usr/bin/env bash
# How soon an input shows and how evenly its frames come, from the
# application's own frame log (ZEPHYRIX_FRAME_LOG: each input as the program
# receives it and each frame as it is presented), in a private Xvfb display,
# on ten saved places served by the sample service. On each device profile,
# ZX_PACING_MOVES times, a move every ZX_PACING_PACE seconds, ZX_PACING_INPUT
# is given: "page" (the default) pages by the Right key, "menu" opens the side
# menu by its button (and closes it again by a click on the page), "options"
# opens Options from the side menu (and leaves it by Escape), "drag" pans the
# radar map (opened by its quick action) by a press, ZX_PACING_DRAG_STEPS
# (30) motions of 8 pixels 16 ms apart and a release, "wheel" zooms it by
# ZX_PACING_WHEEL_NOTCHES (12) turns of the wheel 16 ms apart, in and then
# out again. Printed: the time from each such key or click to the end of
# the first frame after it (median and 95th percentile; goal: <= 33 ms at
# one pixel a point, <= 50 ms at two), and the share of the moves' frames
# that came more than 25 ms after the one before (goal: <= 5 %); for drags,
# timed from the first motion, also how many motion events the program
# received and how many frames it drew while the button was down (goal: a
# frame for each), beside how many the frame clock's 60 a second leave room
# for in the time the motions took (more motions than that come within one
# frame's time of another), and how long those frames took to draw (median
# and 95th percentile); for wheel zooms, timed from the first turn, how
# many turns it received and how many of them a frame answered before the
# next turn came (goal: a frame for each). Run by hand:
#
#   bench/pacing-window.sh [BUILD_DIR]      (default: build; needs Xvfb, xdotool, curl)
#
# ZX_PACING_DEVICES ("phone-4 pad-12.9") names the profiles, ZX_PACING_SCALE
# (1) the window's pixels per point; the logs are kept in ZX_PACING_LOGS
# (/tmp/zx-pacing-window).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-${ZEPHYRIX_BUILD:-$top/build}}" && pwd)
moves=${ZX_PACING_MOVES:-20}
pace=${ZX_PACING_PACE:-1}
devices=${ZX_PACING_DEVICES:-phone-4 pad-12.9}
input=${ZX_PACING_INPUT:-page}
logs=${ZX_PACING_LOGS:-${TMPDIR:-/tmp}/zx-pacing-window}
mkdir -p "$logs"
places=("10001 New York" "90001 Los Angeles" "60601 Chicago" "77001 Houston" "85001 Phoenix"
  "19102 Philadelphia" "78201 San Antonio" "92101 San Diego" "75201 Dallas" "02108 Boston")
# Room for the pad's window at two pixels a point.
export ZX_XVFB_SCREEN=2200x2800x24

# shellcheck source-path=SCRIPTDIR source=lib/window-bench.sh
source "$top/bench/lib/window-bench.sh"
export ZX_WINDOW_SCALE=${ZX_PACING_SCALE:-1}

# Where to click, in points of each profile: the side menu's button, the
# Options row of the open menu, and the page beside the open menu.
declare -A menu_button=([phone-4]="297 552" [pad-12.9]="982 1340")
declare -A options_row=([phone-4]="120 159" [pad-12.9]="550 210")
declare -A page_beside=([phone-4]="15 300" [pad-12.9]="100 700")
click() {
  local x y
  read -r x y <<<"$1"
  xdotool mousemove --window "$window" "$((x * ZX_WINDOW_SCALE))" "$((y * ZX_WINDOW_SCALE))" click 1
}
# The monotonic clock's time, as the log writes it, before an input measured.
mark() { awk '{ print $1 }' /proc/uptime >>"$marks"; }


for device in $devices; do
  export ZEPHYRIX_HOME="$work/home-$device"
  save_places "${places[@]}"
  case $input in
    page | menu | options | drag | wheel) ;;
    *) echo "pacing-window.sh: ZX_PACING_INPUT is page, menu, options, drag or wheel" >&2; exit 2 ;;
  esac
  [[ $input == page || $input == drag || $input == wheel || -n ${menu_button[$device]:-} ]] || { echo "pacing-window.sh: no clicks known for $device" >&2; exit 2; }
  log="$logs/$device-x$ZX_WINDOW_SCALE-$input.log"
  marks="$logs/$device-x$ZX_WINDOW_SCALE-$input.marks"
  : >"$marks"
  args=()
  [[ $input == drag || $input == wheel ]] && args=(--action com.tessaly.ZephyrixClock.map)
  start 0 env ZEPHYRIX_DEVICE="$device" ZEPHYRIX_FRAME_LOG="$log" "$build/programs/zephyrixclock" "${args[@]}"
  app=$started
  wait_for 30 asked_for_forecast
  sleep 3
  # Only the inputs marked count: the first key or click after each mark
  # (the log's times are the monotonic clock's, which /proc/uptime reads too).
  for move in $(seq "$moves"); do
    case $input in
      page)
        mark
        xdotool windowfocus --sync "$window" key --clearmodifiers Right
        sleep "$pace"
        ;;
      menu)
        mark
        click "${menu_button[$device]}"
        sleep "$pace"
        click "${page_beside[$device]}"
        sleep "$pace"
        ;;
      options)
        click "${menu_button[$device]}"
        sleep "$pace"
        mark
        click "${options_row[$device]}"
        sleep "$pace"; sleep "$pace"
        xdotool windowfocus --sync "$window" key --clearmodifiers Escape
        sleep "$pace"
        ;;
      drag)
        # From the middle of the map's left half, rightwards and back.
        read -r x y <<<"${page_beside[$device]}"
        step=8
        ((move % 2)) || step=-8
        ((step > 0)) || x=$((x + 240))
        motions=()
        for _m in $(seq "${ZX_PACING_DRAG_STEPS:-30}"); do motions+=(mousemove_relative -- "$((step * ZX_WINDOW_SCALE))" 0 sleep 0.016); done
        mark
        xdotool mousemove --window "$window" "$((x * ZX_WINDOW_SCALE))" "$((y * ZX_WINDOW_SCALE))" \
          mousedown 1 sleep 0.05 "${motions[@]}" mouseup 1
        sleep "$pace"
        ;;
      wheel)
        # Over the middle of the map's left half: in on odd moves, out on even.
        read -r x y <<<"${page_beside[$device]}"
        button=4
        ((move % 2)) || button=5
        xdotool mousemove --sync --window "$window" "$(((x + 120) * ZX_WINDOW_SCALE))" "$((y * ZX_WINDOW_SCALE))"
        mark
        xdotool click --repeat "${ZX_PACING_WHEEL_NOTCHES:-12}" --delay 16 "$button"
        sleep "$pace"
        ;;
    esac
  done
  kill "$app"; wait "$app" 2>/dev/null || true
  awk -v what="$device at ${ZX_WINDOW_SCALE}x, $input" -v drag="$([[ $input == drag ]] && echo 1)" \
    -v wheel="$([[ $input == wheel ]] && echo 1)" '
    FNR == NR { marks[++m] = $1; next }
    # A wheel zoom: measured from its first turn until the next zoom; a
    # turn counts as answered when a frame comes before the next turn.
    wheel && $1 == "input" && $2 == "wheel" {
      if ((next_mark = marks[k + 1]) != "" && $3 >= next_mark) { keys[++k] = $3; waiting = 1; last = 0; measuring = 1 }
      if (measuring) { turns++; unanswered = 1 }
      next
    }
    wheel && $1 == "input" { next }
    wheel && $1 == "frame" && measuring && unanswered { answered++; unanswered = 0 }
    # A drag: measured from its first motion; its motions and the frames
    # until its release are counted.
    drag && $1 == "input" && $2 == "drag" && measuring {
      motions++; dragMotions++; lastMotion = $3
      if (!started) { keys[k] = $3; waiting = 1; started = 1; firstMotion = $3 }
      next
    }
    drag && $1 == "input" && $2 == "release" {
      # One frame per motion at most, and one per frame time from the first.
      if (started) room += min(dragMotions, 1 + int((lastMotion - firstMotion) * 60 + 1e-6))
      measuring = 0; waiting = 0; next
    }
    drag && $1 == "frame" && measuring && started { drawn[++d] = $4 }
    drag && $1 == "frame" && measuring && started && !waiting { dragFrames++ }
    $1 == "input" && (next_mark = marks[k + 1]) != "" && $3 >= next_mark && ($2 == (drag ? "press" : "key") || (!drag && $2 == "release")) {
      keys[++k] = $3; waiting = !drag; started = 0; last = 0; measuring = 1; dragMotions = 0; next
    }
    $1 == "input" && $2 != "key" && $2 != "release" { next }
    $1 == "input" { measuring = 0; waiting = 0; next }
    !measuring { next }
    $1 == "frame" {
      t = $3
      if (waiting) { latency[++n] = (t - keys[k]) * 1000; waiting = 0 }
      else if (last && t - last < 0.2) { frames++; if (t - last > 0.025) late++ }
      last = t
    }
    function min(a, b) { return a < b ? a : b }
    function sorted(a, m,   i, j, v) { for (i = 2; i <= m; i++) { v = a[i]; for (j = i - 1; j >= 1 && a[j] > v; j--) a[j + 1] = a[j]; a[j + 1] = v } }
    END {
      if (!n) { print what ": no frame answered an input"; exit 1 }
      sorted(latency, n)
      printf "%s: %d moves, input to first frame median %.1f ms, p95 %.1f ms; %d of %d frames (%.1f%%) over 25 ms after the one before\n",
        what, n, latency[int((n + 1) / 2)], latency[int(n * 0.95 + 0.999)], late, frames, frames ? 100 * late / frames : 0
      if (drag) {
        sorted(drawn, d)
        printf "%s: %d motion events, %d frames while the button was down (room for %d at 60 a second); drawn in median %.1f ms, p95 %.1f ms\n",
          what, motions, dragFrames + n, room, drawn[int((d + 1) / 2)], drawn[int(d * 0.95 + 0.999)]
      }
      if (wheel)
        printf "%s: %d turns of the wheel, %d of them answered by a frame before the next\n", what, turns, answered
    }' "$marks" "$log"
done
