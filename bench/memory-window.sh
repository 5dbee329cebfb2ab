#!/usr/bin/env bash
# The application's resident memory over a mixed run in a real window, in a
# private Xvfb display, on ten saved places served by the sample service:
#   1. after visiting the ten location pages and coming back to the first,
#      against right after start (goal: <= 1.3x);
#   2. over ZX_MEMORY_SECONDS of a loop that pages to the next place, opens
#      the days page, the radar (played for ZX_MEMORY_PLAY seconds) and the
#      clock again, an action every few seconds (ZX_MEMORY_PACE); VmRSS is
#      read every 10 seconds and at the end of each cycle, back on the clock.
#      Its growth over the last 3 minutes is printed from both; the goal
#      (< 5 %) stands beside the cycles' ends: a radar open swings the
#      resident memory by 20 MiB, so samples taken wherever the loop stands
#      tell where it stood more than how the memory grew.
# Run by hand:
#
#   bench/memory-window.sh [BUILD_DIR]    (default: build; needs Xvfb, xdotool, curl, ImageMagick)
#
# ZX_MEMORY_SECONDS (300), ZX_MEMORY_PACE (3) and ZX_MEMORY_PLAY (8) change
# the times; ZX_MEMORY_ACTIONS the loop's actions, words of "page days radar
# clock" done in the order given ("page" alone, "days clock" or "radar
# clock" find which one grows). Each screen, the first time it shows, is
# kept in ZX_MEMORY_SCREENS (/tmp/zx-memory-window) to look at; the samples
# are in rss.txt there, the cycles' ends in cycles.txt.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-${ZEPHYRIX_BUILD:-$top/build}}" && pwd)
seconds=${ZX_MEMORY_SECONDS:-300}
pace=${ZX_MEMORY_PACE:-3}
play=${ZX_MEMORY_PLAY:-8}
read -ra actions <<<"${ZX_MEMORY_ACTIONS:-page days radar clock}"
shots=${ZX_MEMORY_SCREENS:-${TMPDIR:-/tmp}/zx-memory-window}
mkdir -p "$shots"
rm -f "$shots"/*.png
# On phone-4 at one pixel a point: the header's two mode buttons (the days
# page's on the left; on the right the radar's, the clock's while the radar
# shows), the place's name, the two buttons' icons, which tell the three
# modes apart, the page between the header and the status line (which
# counts the seconds since the last update), the map between the header and
# the radar's frame bar, and the bar's play button.
calendar_x=262 calendar_y=36 radar_x=298 radar_y=36
name_area=200x28+30+22 icons_area=72x28+246+22 page_area=320x470+0+56 map_area=280x360+20+100
play_x=75 play_y=513
places=("10001 New York" "90001 Los Angeles" "60601 Chicago" "77001 Houston" "85001 Phoenix"
  "19102 Philadelphia" "78201 San Antonio" "92101 San Diego" "75201 Dallas" "02108 Boston")

# shellcheck source-path=SCRIPTDIR source=lib/window-bench.sh
source "$top/bench/lib/window-bench.sh"
export ZEPHYRIX_HOME="$work/home"

save_places "${places[@]}"

"$build/programs/zephyrixclock" >"$work/program.log" 2>&1 &
app=$!
pids+=("$app")
app_window=$(xdotool search --sync --onlyvisible --pid "$app" | head -1)
xdotool windowmove --sync "$app_window" 0 0

rss() { awk '/^VmRSS/ { print $2 }' "/proc/$app/status"; }
grab() { import -window "$app_window" "$@"; }
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]; }

# AREA has stayed the same for half a second; settled: showing something
# else than it did before the last act (kept by before).
rested() {
  grab -crop "$1" +repage "$work/a.png"
  sleep 0.5
  grab -crop "$1" +repage "$work/b.png"
  same "$work/a.png" "$work/b.png"
}
before() { grab -crop "$1" +repage "$work/before.png"; }
settled() { rested "$1" && ! same "$work/a.png" "$work/before.png"; }

# Radar echoes (saturated greens) on over 1 % of the map.
echoes() {
  grab png:- | convert - -crop "$map_area" +repage -sample 25% -depth 8 txt:- |
    awk -F'[(),]' 'NR > 1 { n++; if ($4 > 150 && $3 < 140 && $5 < 150) e++ } END { exit !(n && e / n > 0.01) }'
}
# The radar has loaded: echoes on a map at rest. The sample radar moves its
# rain with the hour, so a place may show next to none: after 15 seconds a
# map at rest will do.
radar_ready() { rested "$map_area" && { echoes || ((SECONDS >= dry_after)); }; }

# The map changes within three seconds: the radar plays.
moving() {
  local end=$((SECONDS + 3))
  grab -crop "$map_area" +repage "$work/a.png"
  while ((SECONDS < end)); do
    sleep 0.3
    grab -crop "$map_area" +repage "$work/b.png"
    same "$work/a.png" "$work/b.png" || return 0
  done
  return 1
}
# Plays the radar; a press that did not take is pressed again.
start_playing() {
  moving && return 0
  click $play_x $play_y
  moving
}

# The screen's picture the first time it shows.
keep() { [ -e "$shots/$1.png" ] || grab "$shots/$1.png"; }

# A move to where the pointer already is never ends: a second click on the
# same point lands a pixel beside it.
pointer=
click() {
  local x=$1
  [ "$pointer" != "$x $2" ] || x=$((x + 1))
  pointer="$x $2"
  xdotool mousemove --sync --window "$app_window" "$x" "$2" click 1
}
key() { xdotool windowfocus --sync "$app_window" key --clearmodifiers "$1"; }

# On to the next place; after the last comes the first.
page=0 shown=clock
next_page() {
  before "$name_area"
  key Right
  page=$(((page + 1) % ${#places[@]}))
  wait_for 20 settled "$name_area"
  keep "page-$((page + 1))"
}
act() {
  case $1 in
  page) next_page ;;
  days)
    before "$icons_area"
    click $calendar_x $calendar_y
    wait_for 20 settled "$icons_area"
    wait_for 20 rested "$page_area"
    keep days
    ;;
  radar)
    before "$icons_area"
    click $radar_x $radar_y
    wait_for 20 settled "$icons_area"
    dry_after=$((SECONDS + 15))
    wait_for 30 radar_ready
    keep radar
    wait_for 20 start_playing
    keep radar-playing
    sleep "$play"
    ;;
  clock)
    # From the radar its button leads back; from the days page the days
    # button does.
    before "$icons_area"
    if [ "$shown" = days ]; then click $calendar_x $calendar_y; else click $radar_x $radar_y; fi
    wait_for 20 settled "$icons_area"
    keep clock-again
    ;;
  esac
  [ "$1" = page ] || shown=$1
}

# Started: the forecast shown on the first place's clock.
wait_for 30 asked_for_forecast
wait_for 20 rested "$name_area"
sleep "$pace"
keep page-1
started=$(rss)

# 1. Every page, and on to the first again.
for _ in "${places[@]}"; do next_page; done
grab "$shots/back-to-first.png"
sleep "$pace"
paged=$(rss)

# 2. The mixed loop, read every 10 seconds by a sampler of its own.
: >"$shots/rss.txt"
: >"$shots/cycles.txt"
loop_begin=$SECONDS
(
  begin=$SECONDS
  for ((t = 0; t <= seconds; t += 10)); do
    while ((SECONDS - begin < t)); do sleep 0.2; done
    echo "$t $(rss)" >>"$shots/rss.txt"
  done
) &
sampler=$!
pids+=("$sampler")
cycles=0
while kill -0 "$sampler" 2>/dev/null; do
  for action in "${actions[@]}"; do
    act "$action"
    sleep "$pace"
  done
  cycles=$((cycles + 1))
  echo "$((SECONDS - loop_begin)) $(rss)" >>"$shots/cycles.txt"
done
wait "$sampler"

awk -v started="$started" -v paged="$paged" -v s="$seconds" -v cycles="$cycles" -v actions="${actions[*]}" '
  { at[$1] = $2; last = $1 }
  END {
    from = s > 180 ? s - 180 : 0
    from -= from % 10
    mid = 120 <= last ? 120 : last
    printf "resident memory (VmRSS):\n"
    printf "  after start                      %8.1f MiB\n", started / 1024
    printf "  after the %2d pages, on the first %8.1f MiB  %.2fx  (goal: <= 1.3x)\n", '"${#places[@]}"', paged / 1024, paged / started
    printf "mixed run (%s), %d s, %d cycles:\n", actions, s, cycles
    printf "  at its start                     %8.1f MiB\n", at[0] / 1024
    printf "  at %d s                         %8.1f MiB\n", mid, at[mid] / 1024
    printf "  at the end                       %8.1f MiB\n", at[last] / 1024
    printf "  growth over the last %d s        %+7.1f %%  (every 10 s)\n", last - from, 100 * (at[last] - at[from]) / at[from]
  }' "$shots/rss.txt"
# The same from the cycles' ends: the first end at least 3 minutes before the last.
awk '{ t[NR] = $1; v[NR] = $2 }
  END {
    if (NR < 2) { print "  (fewer than two cycles: no growth at the cycle ends)"; exit }
    first = 1
    for (i = 1; i < NR; i++) if (t[NR] - t[i] >= 180) first = i
    printf "  at the cycle ends, %d to %d s     %+7.1f %%  (goal: < 5 %%)\n", t[first], t[NR], 100 * (v[NR] - v[first]) / v[first]
  }' "$shots/cycles.txt"
echo "the screens: $shots/*.png; the samples: $shots/rss.txt and cycles.txt"
