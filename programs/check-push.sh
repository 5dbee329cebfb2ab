#!/bin/sh
# check-push.sh PROGRAM
# --push takes a property-list dictionary from a regular file and refuses
# anything else at once, before a display or a running instance is looked
# for: the reason on standard error (no GLib warnings), a status that is not
# 0, and no wait on a FIFO or an endless device.
program=$1
fail() { echo "check-push: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

mkfifo "$scratch/fifo" || fail "cannot make a FIFO"
printf 'bplist00\377\376\000\001 garbage \033[0m' > "$scratch/garbage"
{
  printf '<plist version="1.0"><dict><key>aps</key>'
  yes '<array>' | head -n 50000 | tr -d '\n'
  yes '</array>' | head -n 50000 | tr -d '\n'
  printf '</dict></plist>'
} > "$scratch/deep.plist"
# A binary list of 178 bytes read as 2^25 values: 24 arrays, each holding the
# next twice (one-byte references, two-byte offsets).
byte() { printf "\\$(printf %03o "$1")"; }
{
  printf 'bplist00\321\001\002\123aps'
  for i in $(seq 3 26); do byte 162; byte "$i"; byte "$i"; done
  printf '\124leaf'
  for offset in 8 11 $(seq 15 3 84) 87; do byte $((offset / 256)); byte $((offset % 256)); done
  printf '\000\000\000\000\000\000\002\001'
  for number in 27 0 92; do printf '\000\000\000\000\000\000\000'; byte "$number"; done
} > "$scratch/repeated.plist"
printf '<plist version="1.0"><array><string>aps</string></array></plist>' > "$scratch/list.plist"
truncate -s 17M "$scratch/large.plist"
printf '<plist version="1.0"><dict><key>aps</key><dict><key>alert</key><string>Storms</string></dict></dict></plist>' \
  > "$scratch/alert.plist"

# run FILE: the program's standard error in $scratch/err, its status in $status.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS ZEPHYRIX_HOME="$scratch/home" \
    timeout 30 "$program" --push "$1" > "$scratch/out" 2> "$scratch/err" < /dev/null
  status=$?
  [ $status -ne 124 ] || fail "--push $1 did not end"
  grep -q "CRITICAL\|WARNING" "$scratch/err" && fail "--push $1 warns: $(cat "$scratch/err")"
}

while IFS='|' read -r file reason; do
  run "$file"
  [ $status -ne 0 ] || fail "--push $file exits with 0"
  grep -qF -- "--push $file: $reason" "$scratch/err" || fail "--push $file says \"$(cat "$scratch/err")\", not \"$reason\""
done << CASES
/dev/zero|not a regular file
$scratch/fifo|not a regular file
$scratch|not a regular file
$scratch/missing.plist|cannot be read
$scratch/garbage|not a property list
$scratch/deep.plist|nested deeper than 256 levels
$scratch/repeated.plist|expands to more than 262144 values
$scratch/list.plist|not a dictionary
$scratch/large.plist|larger than 16 MiB
CASES

# A payload that reads goes on to the start itself, which here has no display.
run "$scratch/alert.plist"
grep -q -- "--push" "$scratch/err" && fail "a readable payload was refused: $(cat "$scratch/err")"
grep -q "no display found" "$scratch/err" || fail "a readable payload went on to \"$(cat "$scratch/err")\""
exit 0
