#!/bin/sh
# check-options.sh PROGRAM NAME VERSION [--needs-display]
# The manners every program keeps: --help and --version answer on standard
# output with status 0; an unknown option is refused with the usage on
# standard error and status 2. With --needs-display, a start without a display
# and without --png says so and fails, writing nothing.
program=$1 name=$2 version=$3
fail() { echo "$name: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

out=$("$program" --help 2> "$scratch/err") || fail "--help exits with $?"
case $out in "usage: $name"*) ;; *) fail "--help prints \"$out\"" ;; esac
[ -s "$scratch/err" ] && fail "--help writes to standard error: $(cat "$scratch/err")"

out=$("$program" --version 2> /dev/null) || fail "--version exits with $?"
[ "$out" = "$name $version" ] || fail "--version prints \"$out\", not \"$name $version\""

"$program" --no-such-option > "$scratch/out" 2> "$scratch/err"
status=$?
[ $status -eq 2 ] || fail "an unknown option exits with $status, not 2"
[ -s "$scratch/out" ] && fail "an unknown option writes to standard output: $(cat "$scratch/out")"
grep -q -- "--no-such-option" "$scratch/err" || fail "the refusal does not name the option: $(cat "$scratch/err")"
grep -q "^usage: $name" "$scratch/err" || fail "the refusal has no usage: $(cat "$scratch/err")"

if [ "${4:-}" = "--needs-display" ]; then
  (cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY ZEPHYRIX_HOME="$scratch/home" "$program" > out 2> err)
  status=$?
  [ $status -ne 0 ] || fail "a start without a display exits with 0"
  grep -q "no display found" "$scratch/err" || fail "a start without a display says \"$(cat "$scratch/err")\""
  ls "$scratch"/*.png > /dev/null 2>&1 && fail "a start without a display wrote a picture"
fi
exit 0
