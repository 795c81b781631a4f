#!/usr/bin/env bash
# Four more addresses of the lab's server: another sshd, configured as the lab's sshd (parts/40-sshd.sh: port,
# host key, accounts, keys, PATH) but listening on 127.0.0.2 to 127.0.0.5. Server records on these addresses
# are five servers to a client, each with its own control master and sessions, while one machine serves them.
# The main sshd is left alone, so its log and sessions are never disturbed by this part.
set -euo pipefail
# shellcheck source=testlab/lib.sh
source "$(dirname "$0")/../lib.sh"

hosts_dir="$lab_dir/hosts-sshd"
config="$hosts_dir/sshd_config"
pid_file="$hosts_dir/sshd.pid"
log_file="$hosts_dir/sshd.log"
main_config="$lab_dir/ssh/sshd_config"

# The main door's config with these addresses and this door's pid file; every other line as it is there.
write_config() {
  local listen="" host
  [ -f "$main_config" ] || lab_die "$main_config is missing; parts/40-sshd.sh makes it"
  for host in "${lab_more_hosts[@]}"; do listen+="ListenAddress $host\\n"; done
  sed -E -e "s|^ListenAddress .*|${listen%\\n}|" -e "s|^PidFile .*|PidFile $pid_file|" \
    -e "s|^# Kestrov test lab .*|# Kestrov test lab (testlab/parts/42-hosts-sshd.sh, from $main_config).|" \
    "$main_config" | lab_write_if_changed "$config" 0600
}

start_sshd() {
  lab_start_sshd "$config" "$pid_file" "$log_file"
  lab_log "sshd also listens on ${lab_more_hosts[*]} at port $1"
}

known_hosts_line() {
  local port="$1" names="" host
  for host in "${lab_more_hosts[@]}"; do names+="${names:+,}[$host]:$port"; done
  printf '%s %s\n' "$names" "$(cut -d' ' -f1,2 "$lab_dir/ssh/host_ed25519_key.pub")"
}

part_up() {
  local port pid
  port="$(cat "$lab_dir/ssh/port")"
  install -d -m 0700 "$hosts_dir"
  pid="$(lab_running_pid "$pid_file" "$config" || true)"
  if [ -n "$pid" ]; then
    if write_config; then
      lab_log "more-hosts sshd config changed; restarting"
      lab_stop_pids "$pid"
      start_sshd "$port"
    fi
  else
    write_config || true
    start_sshd "$port"
  fi
  known_hosts_line "$port" | lab_write_if_changed "$hosts_dir/known_hosts" 0644 || true
  lab_export KESTROV_LAB_MORE_SSH_HOSTS "${lab_more_hosts[*]}"
  lab_export KESTROV_LAB_MORE_SSH_KNOWN_HOSTS "$hosts_dir/known_hosts"
}

part_down() {
  local pid
  pid="$(lab_running_pid "$pid_file" "$config" || true)"
  if [ -n "$pid" ]; then
    lab_stop_pids "$pid"
    lab_log "more-hosts sshd stopped"
  fi
  rm -f "$pid_file"
}

lab_run_part "$@"
