#!/usr/bin/env bash
# A second door to the lab's server: another sshd on its own loopback port, configured as the lab's
# sshd (parts/40-sshd.sh: host key, accounts, keys, PAM) except that its sessions get a bare PATH
# holding only `bash` and `id` (which /etc/profile calls before it sets the login PATH). A server
# record on this port is a server whose plain commands find no curl, no nvidia-smi and no other tool,
# while `bash -lc` scripts still get the login PATH that /etc/profile sets (and the stand-ins through
# ~/.profile or BASH_ENV, as on the main door). The main sshd is left alone, so its log and sessions
# are never disturbed by this part.
set -euo pipefail
# shellcheck source=testlab/lib.sh
source "$(dirname "$0")/../lib.sh"

bare_dir="$lab_dir/bare-sshd"
config="$bare_dir/sshd_config"
pid_file="$bare_dir/sshd.pid"
port_file="$bare_dir/port"
log_file="$bare_dir/sshd.log"
bare_bin="$bare_dir/bin"
main_config="$lab_dir/ssh/sshd_config"

# The main door's config with this door's port, pid file and PATH; every other line as it is there.
write_config() {
  local port="$1"
  [ -f "$main_config" ] || lab_die "$main_config is missing; parts/40-sshd.sh makes it"
  sed -E -e "s|^Port .*|Port $port|" -e "s|^PidFile .*|PidFile $pid_file|" \
    -e "s|^(SetEnv( .*)?) PATH=[^ ]*|\\1 PATH=$bare_bin|" \
    -e "s|^# Kestrov test lab .*|# Kestrov test lab (testlab/parts/45-bare-sshd.sh, from $main_config).|" \
    "$main_config" | lab_write_if_changed "$config" 0600
}

start_sshd() {
  lab_start_sshd "$config" "$pid_file" "$log_file"
  lab_log "bare-PATH sshd listens on $lab_host:$1"
}

part_up() {
  local port pid
  install -d -m 0755 "$bare_dir" "$bare_bin"
  ln -sfn /bin/bash "$bare_bin/bash"
  ln -sfn /usr/bin/id "$bare_bin/id"
  pid="$(lab_running_pid "$pid_file" "$config" || true)"
  if [ -n "$pid" ]; then
    port="$(cat "$port_file")"
    if write_config "$port"; then
      lab_log "bare sshd config changed; restarting"
      lab_stop_pids "$pid"
      start_sshd "$port"
    fi
  else
    port="$(lab_choose_port "$port_file" "$(cat "$lab_dir/ssh/port" 2>/dev/null || true)")"
    write_config "$port" || true
    start_sshd "$port"
  fi
  grep -qxF "SetEnv PATH=$bare_bin" <(grep -o "^SetEnv PATH=[^ ]*" "$config") ||
    lab_die "$config gives no bare PATH"
  lab_forget_host_key "$port" stale
  lab_export KESTROV_LAB_BARE_SSH_PORT "$port"
}

part_down() {
  lab_stop_sshd "$config" "$pid_file" "$port_file" "bare sshd"
}

lab_run_part "$@"
