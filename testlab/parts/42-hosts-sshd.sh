#!/usr/bin/env bash
# Twenty more addresses of the lab's server: more sshds, configured as the lab's sshd (parts/40-sshd.sh: port,
# host key, accounts, keys, PATH) but listening on 127.0.0.2 to 127.0.0.21. Server records on these addresses
# are that many servers to a client, each with its own control master and sessions, while one machine serves them.
# One sshd listens on at most 16 addresses (its MAX_LISTEN_SOCKS), so the addresses are served in groups, one
# sshd each: the first four as they were before there were more (so a lab started earlier keeps serving them
# untouched), then groups of eight. The main sshd is left alone, so its log and sessions are never disturbed by this
# part. When a group's addresses change, `up` restarts only that group's listener: sessions it serves keep running.
set -euo pipefail
# shellcheck source=testlab/lib.sh
source "$(dirname "$0")/../lib.sh"

hosts_dir="$lab_dir/hosts-sshd"
main_config="$lab_dir/ssh/sshd_config"
first_group_size=4
group_size=8
groups=$((1 + (${#lab_more_hosts[@]} - first_group_size + group_size - 1) / group_size))

# A group's files: the first keeps the names it had when one sshd served every further address.
group_file() {
  local group="$1" kind="$2"
  if [ "$group" -eq 0 ]; then echo "$hosts_dir/sshd$kind"; else echo "$hosts_dir/sshd-$((group + 1))$kind"; fi
}

group_hosts() {
  if [ "$1" -eq 0 ]; then
    echo "${lab_more_hosts[@]:0:$first_group_size}"
  else
    echo "${lab_more_hosts[@]:$((first_group_size + ($1 - 1) * group_size)):$group_size}"
  fi
}

# The main door's config with the group's addresses and pid file; every other line as it is there.
write_config() {
  local group="$1" listen="" host
  [ -f "$main_config" ] || lab_die "$main_config is missing; parts/40-sshd.sh makes it"
  for host in $(group_hosts "$group"); do listen+="ListenAddress $host\\n"; done
  sed -E -e "s|^ListenAddress .*|${listen%\\n}|" -e "s|^PidFile .*|PidFile $(group_file "$group" .pid)|" \
    -e "s|^# Kestrov test lab .*|# Kestrov test lab (testlab/parts/42-hosts-sshd.sh, from $main_config).|" \
    "$main_config" | lab_write_if_changed "$(group_file "$group" _config)" 0600
}

group_up() {
  local group="$1" port="$2" config pid_file pid
  config="$(group_file "$group" _config)"
  pid_file="$(group_file "$group" .pid)"
  pid="$(lab_running_pid "$pid_file" "$config" || true)"
  if [ -n "$pid" ]; then
    write_config "$group" || return 0
    lab_log "more-hosts sshd config changed; restarting its listener"
    lab_stop_pids "$pid"
  else
    write_config "$group" || true
  fi
  lab_start_sshd "$config" "$pid_file" "$(group_file "$group" .log)"
  lab_log "sshd also listens on $(group_hosts "$group") at port $port"
}

known_hosts_line() {
  local port="$1" names="" host
  for host in "${lab_more_hosts[@]}"; do names+="${names:+,}[$host]:$port"; done
  printf '%s %s\n' "$names" "$(cut -d' ' -f1,2 "$lab_dir/ssh/host_ed25519_key.pub")"
}

part_up() {
  local port group
  port="$(cat "$lab_dir/ssh/port")"
  install -d -m 0700 "$hosts_dir"
  for ((group = 0; group < groups; group++)); do group_up "$group" "$port"; done
  known_hosts_line "$port" | lab_write_if_changed "$hosts_dir/known_hosts" 0644 || true
  lab_export KESTROV_LAB_MORE_SSH_HOSTS "${lab_more_hosts[*]}"
  lab_export KESTROV_LAB_MORE_SSH_KNOWN_HOSTS "$hosts_dir/known_hosts"
}

part_down() {
  local group config pid_file pid
  for ((group = 0; group < groups; group++)); do
    config="$(group_file "$group" _config)"
    pid_file="$(group_file "$group" .pid)"
    pid="$(lab_running_pid "$pid_file" "$config" || true)"
    if [ -n "$pid" ]; then
      lab_stop_pids "$pid"
      lab_log "more-hosts sshd stopped"
    fi
    rm -f "$pid_file"
  done
}

lab_run_part "$@"
