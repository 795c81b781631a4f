#!/usr/bin/env bash
# Starts the program in a temporary home folder (no servers: the first-run view) on a D-Bus session of its own,
# waits until it is up, starts it a second time (which hands over to the first and ends at once), asks the first to
# quit with SIGTERM and expects a clean exit.
#   app-smoke.sh [--xvfb] [--pipes] PROGRAM
#     --xvfb:  on a virtual X display of its own
#     --pipes: with named pipes where the lab story and the geolocation cache belong; the program must refuse them
#              with a log line and still quit on SIGTERM
set -u
xvfb=""
pipes=""
while true; do
  case "$1" in
    --xvfb) xvfb=1; shift ;;
    --pipes) pipes=1; shift ;;
    *) break ;;
  esac
done
app="$1"
log="$(mktemp)"
home="$(mktemp -d)"
xpid=""
buspid=""
trap 'rm -f "$log"; rm -rf "$home"; [ -z "$xpid" ] || kill "$xpid" 2>/dev/null; [ -z "$buspid" ] || kill "$buspid" 2>/dev/null' EXIT
# A session bus of its own: the program is one instance per session, so parallel runs must not share one.
{ read -r DBUS_SESSION_BUS_ADDRESS; read -r buspid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS
if [ -n "$xvfb" ]; then
  # Xvfb picks a free display itself and names it, so parallel runs never race for one.
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1000x24 3>"$home/display" 2>/dev/null &
  xpid=$!
  for _ in $(seq 1 100); do [ -s "$home/display" ] && break; sleep 0.1; done
  [ -s "$home/display" ] || { echo "Xvfb did not start"; exit 1; }
  export DISPLAY=":$(head -n1 "$home/display")" QT_QPA_PLATFORM=xcb
fi
if [ -n "$pipes" ]; then
  mkdir -p -m 700 "$home/.local/share/ORIV-Danth"
  mkfifo "$home/.local/share/ORIV-Danth/lab-story.jsonl" "$home/.local/share/ORIV-Danth/geo-cache.json"
fi
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
  "$app" >"$log" 2>&1 &
pid=$!
sleep 2
if ! kill -0 "$pid" 2>/dev/null; then
  echo "the program ended on its own:"; cat "$log"; exit 1
fi
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
  timeout 20 "$app" >>"$log" 2>&1; second=$?
if [ "$second" -ne 0 ] || ! kill -0 "$pid" 2>/dev/null; then
  echo "a second start did not hand over to the first and end (status $second):"; cat "$log"; kill -KILL "$pid"; exit 1
fi
kill -TERM "$pid"
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program did not quit on SIGTERM"; kill -KILL "$pid"; exit 1
fi
wait "$pid"; status=$?
cat "$log"
if [ -n "$pipes" ] && ! grep -q '\[LabStoryStore\] not loaded: .*lab-story.jsonl is not a regular file' "$log"; then
  echo "the pipe at the lab story's place was not refused with a log line"; exit 1
fi
exit "$status"
