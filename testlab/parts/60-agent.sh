#!/usr/bin/env bash
# The stand-in telemetry agent (testlab/agent/): the program on the lab accounts' PATH as
# `kestrov-agent`, its fixtures, and one shared instance that runs as the lab's key account on a Unix
# socket and a loopback port. As root the socket is the agent's default path,
# /run/kestrov-agent/agent.sock, unless that folder belongs to something else (a real agent); then,
# and unprivileged, it lies in the lab's folder. Tests that want answers of their own start private
# instances in their own folders; the shared one serves the standard fixtures for everyone.
set -euo pipefail
# shellcheck source=testlab/lib.sh
source "$(dirname "$0")/../lib.sh"

program="$lab_dir/bin/kestrov-agent"
fixtures_dir="$lab_dir/agent-fixtures"
state_dir="$lab_dir/agent"
port_file="$lab_dir/agent-port"
socket_file="$lab_dir/agent-socket"
default_run_dir=/run/kestrov-agent
# Present while the lab owns $default_run_dir, which it made; it never touches one it did not make.
run_dir_mark="$lab_dir/agent-made-run-dir"

run_as_agent_account() {
  if lab_is_root; then
    (cd / && runuser -u "$lab_key_user" -- "$@")
  else
    "$@"
  fi
}

install_files() {
  local changed=1 file name
  install -d -m 0755 "$lab_dir/bin" "$fixtures_dir"
  if lab_write_if_changed "$program" 0755 <"$lab_root/agent/kestrov-agent"; then
    lab_log "installed kestrov-agent"
    changed=0
  fi
  for file in "$lab_root"/agent/fixtures/*; do
    name="$(basename "$file")"
    lab_write_if_changed "$fixtures_dir/$name" 0644 <"$file" && changed=0
  done
  return $changed
}

# The socket of the shared instance: the default path when the lab may use it.
choose_socket() {
  if lab_is_root && { [ -e "$run_dir_mark" ] || [ ! -e "$default_run_dir" ]; }; then
    if [ ! -e "$run_dir_mark" ]; then
      install -d -m 0755 -o "$lab_key_user" -g "$lab_key_user" "$default_run_dir"
      : >"$run_dir_mark"
    fi
    echo "$default_run_dir/agent.sock"
  else
    echo "$state_dir/agent.sock"
  fi
}

agent_pid() { lab_running_pid "$state_dir/pid" kestrov-agent; }

start_agent() {
  local socket port
  socket="$(choose_socket)"
  port="$(lab_choose_port "$port_file" "$(cat "$lab_dir/ssh/port" 2>/dev/null || true)")"
  if lab_is_root; then
    install -d -m 0755 -o "$lab_key_user" -g "$lab_key_user" "$state_dir"
  else
    install -d -m 0755 "$state_dir"
  fi
  echo "$socket" >"$socket_file"
  # Every lab account may reach the shared socket, as every user of a server may reach its agent.
  run_as_agent_account "$program" start --dir "$state_dir" --socket "$socket" --port "$port" \
    --fixtures "$fixtures_dir" --socket-mode 0666 >/dev/null || lab_die "the stand-in agent did not start"
  lab_log "stand-in agent on $socket and $lab_host:$port"
}

stop_agent() {
  local pid
  pid="$(agent_pid || true)"
  [ -n "$pid" ] || return 0
  lab_stop_pids "$pid"
  lab_log "stand-in agent stopped"
}

part_up() {
  local pid
  if install_files; then
    stop_agent
  fi
  pid="$(agent_pid || true)"
  [ -n "$pid" ] || start_agent
  lab_export KESTROV_LAB_AGENT "$program"
  lab_export KESTROV_LAB_AGENT_FIXTURES "$fixtures_dir"
  lab_export KESTROV_LAB_AGENT_DIR "$state_dir"
  lab_export KESTROV_LAB_AGENT_SOCKET "$(cat "$socket_file")"
  lab_export KESTROV_LAB_AGENT_PORT "$(cat "$state_dir/port")"
}

part_down() {
  stop_agent
  rm -f "$socket_file"
  if [ -e "$run_dir_mark" ]; then
    rm -f "$default_run_dir/agent.sock"
    rmdir "$default_run_dir" 2>/dev/null || lab_log "warning: $default_run_dir is not empty; left in place"
    rm -f "$run_dir_mark"
  fi
}

lab_run_part "$@"
