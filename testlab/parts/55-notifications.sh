#!/usr/bin/env bash
# A stand-in desktop notification server (notifications/kestrov-notification-server) that owns
# org.freedesktop.Notifications on the lab's D-Bus session bus, records the Notify calls it gets and
# emits ActionInvoked and NotificationClosed when a test asks. Tests that need a server with other
# capabilities, or none at all, start the program on a bus of their own.
set -euo pipefail
# shellcheck source=testlab/lib.sh
source "$(dirname "$0")/../lib.sh"

state_dir="$lab_dir/notifications"
program="$state_dir/kestrov-notification-server"
pid_file="$state_dir/server.pid"
service=org.freedesktop.Notifications

server_pid() { lab_running_pid "$pid_file" kestrov-notification-server; }

# True when our server, not some other program, owns the name on the lab's bus.
server_on_bus() {
  local pid
  pid="$(server_pid)" || return 1
  [ "$(lab_bus_owner_pid "$service" || true)" = "$pid" ]
}

start_server() {
  [ -S "$lab_bus_socket" ] || lab_die "the lab's D-Bus is not running (parts/50-keyring.sh)"
  [ -z "$(lab_bus_owner_pid "$service" || true)" ] || lab_die "$service already has another owner on the lab's bus"
  : >"$state_dir/notify.log"
  setsid "$program" --address "$lab_bus_address" --log "$state_dir/notify.log" \
    </dev/null >/dev/null 2>>"$state_dir/server.log" &
  lab_wait_for 50 lab_bus_owner_pid "$service" >/dev/null ||
    lab_die "the stand-in notification server did not start; see $state_dir/server.log"
  lab_bus_owner_pid "$service" >"$pid_file"
  server_pid >/dev/null || lab_die "$service is owned by another program on the lab's bus"
  lab_log "stand-in notification server on the lab's D-Bus"
}

stop_server() {
  local pid
  pid="$(server_pid || true)"
  [ -z "$pid" ] || lab_stop_pids "$pid"
  rm -f "$pid_file"
}

part_up() {
  install -d -m 0700 "$state_dir"
  # A changed program replaces the running one.
  if lab_write_if_changed "$program" 0755 <"$lab_root/notifications/kestrov-notification-server"; then
    stop_server
  fi
  server_on_bus || { stop_server; start_server; }
  lab_export KESTROV_LAB_NOTIFICATION_SERVER "$program"
}

part_down() {
  local pid
  pid="$(server_pid || true)"
  stop_server
  [ -z "$pid" ] || lab_log "stand-in notification server stopped"
}

lab_run_part "$@"
