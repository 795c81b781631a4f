#!/usr/bin/env bash
# A private D-Bus session bus with gnome-keyring's secret service on it, its default collection
# unlocked, so that libsecret and QtKeychain store and read passwords without any prompt. The keyring's
# files live in the lab's folder and are wiped by `down`, so every lab starts with no secrets.
set -euo pipefail
# shellcheck source=testlab/lib.sh
source "$(dirname "$0")/../lib.sh"

dbus_dir="$lab_dir/dbus"
bus_config="$dbus_dir/session.conf"
bus_socket="$lab_bus_socket"
bus_pid_file="$dbus_dir/dbus.pid"
bus_address="$lab_bus_address"
keyring_dir="$lab_dir/keyring"
keyring_pid_file="$keyring_dir/keyring.pid"
keyring_password="$keyring_dir/password"

bus_call() {
  DBUS_SESSION_BUS_ADDRESS="$bus_address" dbus-send --session --print-reply=literal \
    --dest=org.freedesktop.DBus / "org.freedesktop.DBus.$1" "string:$2" 2>/dev/null
}

secrets_owner_pid() { lab_bus_owner_pid org.freedesktop.secrets; }

secrets_on_bus() { [ -n "$(secrets_owner_pid)" ]; }

# Stores, reads back and clears one secret: proves the collection is there and unlocked.
secret_round_trip() {
  local probe value
  probe="probe-$$-$RANDOM"
  export DBUS_SESSION_BUS_ADDRESS="$bus_address"
  printf '%s' "$probe" | timeout 10 secret-tool store --label="Kestrov lab probe" kestrov-lab probe 2>/dev/null || return 1
  value="$(timeout 10 secret-tool lookup kestrov-lab probe 2>/dev/null)" || return 1
  timeout 10 secret-tool clear kestrov-lab probe 2>/dev/null || return 1
  [ "$value" = "$probe" ]
}

start_bus() {
  mkdir -p -m 0700 "$dbus_dir"
  lab_write_if_changed "$bus_config" 0600 <<CONFIG || true
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<!-- Kestrov test lab (testlab/parts/50-keyring.sh): a session bus for the lab's keyring. -->
<busconfig>
  <type>session</type>
  <listen>$bus_address</listen>
  <pidfile>$bus_pid_file</pidfile>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONFIG
  rm -f "$bus_socket" "$bus_pid_file"
  dbus-daemon --config-file="$bus_config" --fork --nosyslog </dev/null >/dev/null 2>>"$dbus_dir/dbus.log" ||
    lab_die "dbus-daemon did not start; see $dbus_dir/dbus.log"
  lab_wait_for 50 lab_running_pid "$bus_pid_file" "$bus_config" >/dev/null || lab_die "dbus-daemon did not start"
  lab_wait_for 50 bus_call NameHasOwner org.freedesktop.DBus >/dev/null || lab_die "the lab's D-Bus does not answer"
  lab_log "D-Bus session bus at $bus_socket"
}

start_keyring() {
  mkdir -p -m 0700 "$keyring_dir" "$keyring_dir/data" "$keyring_dir/run"
  if [ ! -s "$keyring_password" ]; then
    (umask 077 && head -c 512 /dev/urandom | tr -dc 'A-Za-z0-9' | head -c 24 >"$keyring_password")
  fi
  # A clean environment: no display, no desktop and no real home, so the daemon neither reaches for
  # the user's own keyrings nor waits for a prompt. --unlock reads the password from stdin and makes
  # the login collection, the default one, on the first start.
  setsid env -i PATH=/usr/bin:/bin HOME="$keyring_dir" XDG_DATA_HOME="$keyring_dir/data" \
    XDG_RUNTIME_DIR="$keyring_dir/run" DBUS_SESSION_BUS_ADDRESS="$bus_address" \
    gnome-keyring-daemon --foreground --unlock --components=secrets \
    <"$keyring_password" >>"$keyring_dir/keyring.log" 2>&1 &
  lab_wait_for 100 secrets_on_bus || lab_die "gnome-keyring did not start; see $keyring_dir/keyring.log"
  secrets_owner_pid >"$keyring_pid_file"
  lab_log "gnome-keyring serves secrets on the lab's bus"
}

part_up() {
  if ! lab_running_pid "$bus_pid_file" "$bus_config" >/dev/null; then
    start_bus
  fi
  if ! lab_running_pid "$keyring_pid_file" gnome-keyring-daemon >/dev/null || ! secrets_on_bus; then
    start_keyring
  fi
  if ! lab_wait_for 30 secret_round_trip; then
    # A collection that someone locked or broke: start the keyring over with fresh files.
    lab_log "the keyring does not round-trip a secret; starting it afresh"
    stop_keyring
    rm -rf "$keyring_dir/data"
    start_keyring
    secret_round_trip || lab_die "the lab's keyring does not store secrets; see $keyring_dir/keyring.log"
  fi
  lab_export KESTROV_LAB_DBUS_ADDRESS "$bus_address"
}

stop_keyring() {
  local pid
  pid="$(lab_running_pid "$keyring_pid_file" gnome-keyring-daemon || true)"
  [ -z "$pid" ] || lab_stop_pids "$pid"
  rm -f "$keyring_pid_file"
}

part_down() {
  local pid
  stop_keyring
  pid="$(lab_running_pid "$bus_pid_file" "$bus_config" || true)"
  [ -z "$pid" ] || lab_stop_pids "$pid"
  rm -f "$bus_pid_file" "$bus_socket"
  rm -rf "$keyring_dir/data" "$keyring_dir/run"
  [ -z "$pid" ] || lab_log "D-Bus session and keyring stopped"
}

lab_run_part "$@"
