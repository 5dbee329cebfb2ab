#!/bin/sh
# check-install.sh BUILD_FOLDER SAMPLE_SERVICE VERSION
# Installs the build into a temporary prefix and checks what a desktop finds
# there: the programs run from it (their version, a printout against the
# sample service), and the desktop entry, the software centre's description,
# the icons, the search provider and the D-Bus service are in place and valid,
# and that the install refreshed the desktop database and the icon cache.
build=$1 service=$2 version=$3
id=com.tessaly.ZephyrixClock
fail() { echo "install: $*" >&2; exit 1; }
scratch=$(mktemp -d)
service_pid=""
trap '[ -n "$service_pid" ] && kill "$service_pid"; rm -rf "$scratch"' EXIT
prefix="$scratch/prefix with space"

cmake --install "$build" --prefix "$prefix" > "$scratch/install.log" 2>&1 || fail "cmake --install: $(tail -5 "$scratch/install.log")"

for program in zephyrixclock zephyrixwidget zephyrixfcwidget zephyrixnowwidget; do
  [ -x "$prefix/bin/$program" ] || fail "no $program in bin/"
  out=$("$prefix/bin/$program" --version) || fail "$program --version exits with $?"
  [ "$out" = "$program $version" ] || fail "$program --version prints \"$out\""
done
for folder in images layouts sounds; do
  [ -d "$prefix/share/zephyrixclock/$folder" ] || fail "no share/zephyrixclock/$folder"
done

share="$prefix/share"
for file in "applications/$id.desktop" "metainfo/$id.metainfo.xml" "dbus-1/services/$id.service" \
  "gnome-shell/search-providers/$id.search-provider.ini" "icons/hicolor/scalable/apps/$id.svg" \
  "zephyrixclock/desktop/$id.svg"; do
  [ -s "$share/$file" ] || fail "no $file"
done
for size in 16 24 32 48 64 128 256 512; do
  png="$share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -s "$png" ] || fail "no ${size}x${size} icon"
  drawn=$(identify -format "%wx%h" "$png") || fail "the ${size}x${size} icon is no picture"
  [ "$drawn" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $drawn"
done

desktop-file-validate "$share/applications/$id.desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" > "$scratch/appstream.log" 2>&1 \
  || fail "the metainfo does not validate: $(cat "$scratch/appstream.log")"
grep -q "<release version=\"$version\"" "$share/metainfo/$id.metainfo.xml" || fail "the metainfo's release is not $version"
grep -qx "Exec=\"$prefix/bin/zephyrixclock\" %u" "$share/applications/$id.desktop" \
  || fail "the entry does not start the installed program: $(grep '^Exec=' "$share/applications/$id.desktop" | head -1)"
grep -qx "Exec=\"$prefix/bin/zephyrixclock\" --gapplication-service" "$share/dbus-1/services/$id.service" || fail "the D-Bus service does not start the installed program"
# The live install refreshed the desktop database (the scheme handler) and the icon cache.
grep -qx "x-scheme-handler/zephyrixclock=$id.desktop;" "$share/applications/mimeinfo.cache" \
  || fail "the desktop database does not name the entry for zephyrixclock:// links"
[ -s "$share/icons/hicolor/icon-theme.cache" ] || fail "no icon cache in icons/hicolor"
# A staged install (DESTDIR) leaves the caches to the target system.
DESTDIR="$scratch/stage" cmake --install "$build" --prefix /opt/zx > "$scratch/staged.log" 2>&1 \
  || fail "the staged install: $(tail -5 "$scratch/staged.log")"
[ -s "$scratch/stage/opt/zx/share/applications/$id.desktop" ] || fail "the staged install has no entry"
[ ! -e "$scratch/stage/opt/zx/share/applications/mimeinfo.cache" ] || fail "the staged install wrote a desktop database"
# Every catalogue translated the entry (its launcher actions too) and the description.
catalogs=$(ls "$(dirname "$0")/../assets/i18n/"*.po | wc -l)
entry="$share/applications/$id.desktop"
for key in GenericName Comment Keywords X-Geoclue-Reason; do
  count=$(grep -c "^$key\[" "$entry")
  [ "$count" -eq "$catalogs" ] || fail "the entry's $key has $count translations, not $catalogs"
done
count=$(grep -c "^Name\[" "$entry")
[ "$count" -eq $((catalogs * 4)) ] || fail "the launcher actions have $count translated names, not $((catalogs * 4))"
grep -qx "Name\[de\]=Wetterkarten" "$entry" || fail "the map action is not in German"
metainfo="$share/metainfo/$id.metainfo.xml"
for element in summary p; do
  langs=$(grep -o "<$element xml:lang=\"[^\"]*\"" "$metainfo" | sort -u | wc -l)
  [ "$langs" -eq "$catalogs" ] || fail "the metainfo's $element is in $langs languages, not $catalogs"
done
# Each screenshot's caption, in every language.
count=$(grep -c "<caption xml:lang=" "$metainfo")
[ "$count" -eq $((catalogs * 3)) ] || fail "the screenshots' captions have $count translations, not $((catalogs * 3))"
# The languages by the desktop's names: the Traditional-script catalogue is
# Taiwan's (zh_CN users get no Traditional text), Norwegian is Bokmål.
for lang in zh_TW nb; do
  grep -q "^Comment\[$lang\]=" "$entry" || fail "the entry has no Comment[$lang]"
  grep -q "<summary xml:lang=\"$lang\"" "$metainfo" || fail "the metainfo has no summary in $lang"
done
for lang in zh no; do
  ! grep -q "^Comment\[$lang\]=" "$entry" || fail "the entry has a Comment[$lang]"
  ! grep -q "xml:lang=\"$lang\"" "$metainfo" || fail "the metainfo has texts in \"$lang\""
done
# GeoClue asks the user with the entry of the id the program gives it.
grep -q "^X-Geoclue-Reason=." "$share/applications/$id.desktop" || fail "the entry gives GeoClue no reason"
grep -q "^X-GNOME-UsesNotifications=true" "$share/applications/$id.desktop" || fail "the entry does not say it notifies"

# The installed application prints the forecast of the sample service.
"$service" --port 0 --port-file "$scratch/port" > /dev/null 2>&1 &
service_pid=$!
for _ in $(seq 1 50); do [ -s "$scratch/port" ] && break; sleep 0.1; done
[ -s "$scratch/port" ] || fail "the sample service did not start"
port=$(cat "$scratch/port")
ZEPHYRIX_HOME="$scratch/home" ZEPHYRIX_SERVICE="127.0.0.1:$port" ZEPHYRIX_SERVICE_PORT="$port" \
  "$prefix/bin/zephyrixclock" --print > "$scratch/print" 2>&1 || fail "--print exits with $?: $(cat "$scratch/print")"
grep -q "New York" "$scratch/print" || fail "--print shows no forecast: $(cat "$scratch/print")"
exit 0
