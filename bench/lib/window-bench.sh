# shellcheck shell=bash
# What the window benchmarks share, sourced once their own options are read
# (`build` names the build folder): a private Xvfb display, the sample service
# on a free port, a work folder removed when the script exits, and the
# environment that points a program at all of these (the display's screen
# is ZX_XVFB_SCREEN, 1200x800x24 unless the script sets another). Afterwards `work`,
# `port` and `display` are set; a program started later goes on `pids` to be
# ended with the display and the service.

: "${build:?the sourcing script names the build folder}"
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Processor time of a process in nanoseconds: the time on a processor of
# each of its threads alive now (their schedstat), summed. The clock ticks
# of /proc/PID/stat count a program that uses 1 % of a core in tens of
# ticks over half a minute, too coarse to compare two such programs; a
# thread that ends between two samples is left out of both.
cpu_ns() {
  { cat /proc/"$1"/task/*/schedstat 2>/dev/null || true; } | awk '{ n += $1 } END { printf "%.0f\n", n }'
}

# The load average of the last minute, to print beside a measure.
load_average() {
  cut -d' ' -f1 /proc/loadavg
}

# Polls a condition (a command) until it holds, for up to SECONDS.
wait_for() {
  local end=$((SECONDS + $1)); shift
  while ((SECONDS < end)); do "$@" && return 0; sleep 0.1; done
  echo "$(basename "$0" .sh): timed out waiting for: $*" >&2
  return 1
}

# Starts a program (the command given; `env` first for settings of its
# own) with its output added to the work folder's programs.log and its
# window's left edge at X, once the window is on the screen: its pid in
# `started`, its window in `window`.
start() {
  local x=$1; shift
  "$@" >>"$work/programs.log" 2>&1 &
  started=$!
  pids+=("$started")
  window=$(xdotool search --sync --onlyvisible --pid "$started" | head -1)
  xdotool windowmove --sync "$window" "$x" 0
}

# Whether a program asked the sample service for a forecast yet. The
# service's record is read whole first: grep leaving a long record early
# would fail the pipe.
asked_for_forecast() {
  local requests
  requests=$(curl -s -H "Host: control.localhost" "http://127.0.0.1:$port/requests") \
    && grep -q '"host": "forecast\.' <<<"$requests"
}

# Writes the program's settings into $ZEPHYRIX_HOME: the clock, on the first
# of the places given ("ZIP name" each), saved as the program saves them (an
# ampersand in a name escaped for the list, and the list for the file).
save_places() {
  local documents="$ZEPHYRIX_HOME/data/ZephyrixClock/Documents" stored="" place name i=0
  for place in "$@"; do
    i=$((i + 1))
    name=${place#* }
    stored+=$(printf '&lt;l l954uniqcode="%s" l954uniqguid="00000000-0000-4000-8000-%012d" l954uniqname="%s" /&gt;' \
      "${place%% *}" "$i" "${name//&/&amp;amp;}")
  done
  mkdir -p "$documents"
  cat >"$documents/zxclockprefs.plist" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>citypos</key>
	<string>0</string>
	<key>guimode</key>
	<string>clocks</string>
	<key>ls</key>
	<string>&lt;sl&gt;$stored&lt;/sl&gt;</string>
</dict>
</plist>
EOF
}

Xvfb -displayfd 3 -screen 0 "${ZX_XVFB_SCREEN:-1200x800x24}" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 10 test -s "$work/display"
"$build/tools/sample-service/zx-sample-service" --port 0 --port-file "$work/port" >"$work/service.log" 2>&1 &
pids+=($!)
wait_for 10 test -s "$work/port"
port=$(cat "$work/port") display=$(cat "$work/display")
mkdir -m 700 "$work/runtime"
export DISPLAY=":$display" WAYLAND_DISPLAY='' DBUS_SESSION_BUS_ADDRESS='' \
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ZX_WINDOW_SCALE=1 XDG_RUNTIME_DIR="$work/runtime" \
  ZEPHYRIX_DEVICE=phone-4 ZEPHYRIX_SERVICE_PORT="$port" ZEPHYRIX_SERVICE="127.0.0.1:$port"
