#!/usr/bin/env bash
# Runs a suite (the arguments after the compositor) on a headless Wayland compositor of its
# own: KWin's virtual output, whose seat has a keyboard, so that windows gain and lose the
# focus, are activated with a token and get the clipboard as on a Wayland desktop. The suite's
# CTest environment says QT_QPA_PLATFORM=wayland; the compositor gets a private runtime folder
# (mode 0700) and configuration, and ends with the suite. A compositor that cannot start fails
# the suite, saying why.
set -u
Compositor=$1
shift
Runtime=$(mktemp -d "${TMPDIR:-/tmp}/tavrelo-wayland.XXXXXX")
Socket=tavrelo-wayland
Started=
Finish() {
  if [ -n "$Started" ]; then
    kill "$Started" 2>/dev/null
    wait "$Started" 2>/dev/null
  fi
  rm -rf "$Runtime"
}
trap Finish EXIT
trap 'exit 143' TERM INT HUP
mkdir -p "$Runtime/config"
# KWin paints with QPainter (no GL needed), reads no desktop's settings, and starts no lock
# screen, global shortcuts or activities, which would look for a session bus. It ends with this
# script even when CTest kills the script at its time-out.
env XDG_RUNTIME_DIR="$Runtime" XDG_CONFIG_HOME="$Runtime/config" KWIN_COMPOSE=Q \
  setpriv --pdeathsig KILL "$Compositor" --virtual --socket "$Socket" --width 1280 --height 1024 \
  --no-lockscreen --no-global-shortcuts --no-kactivities >"$Runtime/compositor.log" 2>&1 &
Started=$!
for _ in $(seq 200); do
  [ -S "$Runtime/$Socket" ] && break
  if ! kill -0 "$Started" 2>/dev/null; then
    wait "$Started"
    echo "FAIL: the Wayland compositor $Compositor ended at its start (status $?):" >&2
    cat "$Runtime/compositor.log" >&2
    Started=
    exit 1
  fi
  sleep 0.05
done
if [ ! -S "$Runtime/$Socket" ]; then
  echo "FAIL: the Wayland compositor $Compositor opened no socket within 10 s:" >&2
  cat "$Runtime/compositor.log" >&2
  exit 1
fi
XDG_RUNTIME_DIR="$Runtime" WAYLAND_DISPLAY=$Socket "$@"
Status=$?
# What the compositor said, for a suite that failed.
[ "$Status" = 0 ] || { echo "The compositor's log:"; cat "$Runtime/compositor.log"; } >&2
exit "$Status"
