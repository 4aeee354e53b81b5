#!/usr/bin/env bash
# Builds the Debian package in BUILD_DIR/package (kept between runs, so an unchanged tree
# costs little) and checks what it depends on, what it holds, how its program was built and
# that the program starts from the unpacked tree: tests/Package.sh SOURCE_DIR BUILD_DIR
set -u
Source=$1
Build=$2
Log="$Build/package/build.log"
mkdir -p "$Build/package"
if ! cmake -DSOURCE_DIR="$Source" -DBUILD_DIR="$Build/package" -P "$Source/cmake/MakePackage.cmake" >"$Log" 2>&1; then
  echo "FAIL: building the package:"
  tail -n 40 "$Log"
  exit 1
fi
Deb=$(cat "$Build/package/package-file.txt")
Tree=$(mktemp -d)
trap 'rm -rf "$Tree"' EXIT
dpkg-deb -x "$Deb" "$Tree" || exit 1

Failed=0
Fail() { printf 'FAIL: %s\n' "$*"; Failed=1; }

# What the program needs at run time: its libraries as dpkg-shlibdeps found them, and what it
# only runs or loads, named.
Depends=$(dpkg-deb -f "$Deb" Depends)
for Needed in ffmpeg libqt6svg6 qt6-qpa-plugins libqt6widgets6 libc6; do
  [[ ", $Depends," =~ ", $Needed"[\ ,] ]] || Fail "Depends does not name $Needed: $Depends"
done
# Each package once, whatever its version or alternatives.
Twice=$(sed 's/([^)]*)//g; s/[|,]/\n/g' <<<"$Depends" | tr -d ' ' | sed '/^$/d' | sort | uniq -d)
[ -z "$Twice" ] || Fail "Depends names $(tr '\n' ' ' <<<"$Twice")more than once: $Depends"
# Open Folder and the link need xdg-open; Qt's own texts in the user's language come with Qt's
# translations; a Wayland desktop gets a native window with Qt's Wayland plugin.
Recommends=$(dpkg-deb -f "$Deb" Recommends)
for Wanted in xdg-utils qt6-translations-l10n qt6-wayland; do
  [[ ", $Recommends," =~ ", $Wanted"[\ ,] ]] || Fail "Recommends does not name $Wanted: $Recommends"
done
# The description tells how the files are converted today.
Description=$(dpkg-deb -f "$Deb" Description)
grep -q "one after" <<<"$Description" && Fail "the description says the files go one after another"
grep -q "as many files" <<<"$Description" || Fail "the description does not say several files go at once"

# Its files, and nothing else.
Files=$(cd "$Tree" && find . -not -type d | sort)
Expected=$(sort <<'LIST'
./usr/bin/tavrelo
./usr/libexec/tavrelo/tavrelo
./usr/lib/systemd/user/tavrelo-watch@.service
./usr/libexec/tavrelo/tavrelo.dll
./usr/libexec/tavrelo/tavrelo-probe-spare.so
./usr/share/applications/org.tavrelo.Tavrelo.desktop
./usr/share/dbus-1/services/org.tavrelo.Tavrelo.service
./usr/share/doc/tavrelo/changelog.gz
./usr/share/doc/tavrelo/copyright
./usr/share/icons/hicolor/scalable/apps/org.tavrelo.Tavrelo.svg
./usr/share/man/man1/tavrelo.1.gz
./usr/share/metainfo/org.tavrelo.Tavrelo.metainfo.xml
LIST
)
[ "$Files" = "$Expected" ] || Fail "the package holds:"$'\n'"$Files"$'\n'"instead of:"$'\n'"$Expected"
Link=$(readlink "$Tree/usr/bin/tavrelo")
[ "$Link" = ../libexec/tavrelo/tavrelo ] || Fail "usr/bin/tavrelo is not the link to the program: '$Link'"
Output=$("$Tree/usr/libexec/tavrelo/tavrelo.dll" -version 2>&1 | head -n1)
[[ "$Output" == "ffmpeg version "* ]] || Fail "the unpacked converter does not run FFmpeg: $Output"

# A release build, stripped and hardened: PIE, full RELRO, stack protector, checked functions.
Program="$Tree/usr/libexec/tavrelo/tavrelo"
readelf -S "$Program" | grep -q '\.symtab' && Fail "the program is not stripped"
readelf -h "$Program" | grep -q 'Type: *DYN' || Fail "the program is not position-independent"
readelf -lW "$Program" | grep -q GNU_RELRO || Fail "the program has no RELRO segment"
readelf -d "$Program" | grep -q 'BIND_NOW\|Flags: NOW' || Fail "the program binds lazily (no full RELRO)"
Imports=$(nm -D --undefined-only "$Program")
grep -q __stack_chk_fail <<<"$Imports" || Fail "the program has no stack protector"
grep -qE '__[a-z]+_chk@' <<<"$Imports" || Fail "the program has no checked functions (_FORTIFY_SOURCE)"

# The desktop entry, metainfo and icon agree with each other as installed.
Output=$(appstreamcli validate-tree --no-net "$Tree" 2>&1) || Fail "appstreamcli validate-tree:"$'\n'"$Output"

# The bus starts the installed program for the application's ID.
Exec=$(sed -n 's/^Exec=//p' "$Tree/usr/share/dbus-1/services/org.tavrelo.Tavrelo.service")
[ "$Exec" = /usr/bin/tavrelo ] && [ -L "$Tree$Exec" ] || Fail "the bus's service file starts '$Exec'"

# The unpacked program starts, through its link, without a display.
Version=$(dpkg-deb -f "$Deb" Version)
Output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$Tree/usr/bin/tavrelo" --version 2>&1)
[ "$Output" = "Tavrelo $Version" ] || Fail "tavrelo --version from the unpacked package said: $Output"

if ((Failed)); then exit 1; fi
echo "PASS: $(basename "$Deb"), $(stat -c %s "$Deb") bytes; Depends: $Depends"
