#!/usr/bin/env bash
# Starts the program in a temporary home folder (no servers: the first-run view), waits until it is up, asks it to
# quit with SIGTERM and expects a clean exit.
set -u
app="$1"
log="$(mktemp)"
home="$(mktemp -d)"
trap 'rm -f "$log"; rm -rf "$home"' EXIT
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
  "$app" >"$log" 2>&1 &
pid=$!
sleep 2
if ! kill -0 "$pid" 2>/dev/null; then
  echo "the program ended on its own:"; cat "$log"; exit 1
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
exit "$status"
