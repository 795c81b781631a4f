#!/usr/bin/env bash
# The lab's OpenSSH server: 127.0.0.1 only, its own config, port and host key. As root it runs as the
# real daemon with PAM (password logins) and lets only the lab accounts in; unprivileged it runs as the
# current user, who alone may log in, by key. `down` also ends every ssh client and control master
# still connected to it and removes its host key from the known_hosts files ssh may have written.
set -euo pipefail
# shellcheck source=testlab/lib.sh
source "$(dirname "$0")/../lib.sh"

ssh_dir="$lab_dir/ssh"
config="$ssh_dir/sshd_config"
pid_file="$ssh_dir/sshd.pid"
port_file="$ssh_dir/port"
log_file="$ssh_dir/sshd.log"
known_hosts="$ssh_dir/known_hosts"

write_config() {
  local port="$1" users auth_keys strict pam password
  if lab_is_root; then
    users="${lab_accounts[*]}"
    auth_keys=".ssh/authorized_keys"
    strict=yes
    pam=yes
    password=yes
  else
    # The key file lives in the lab's folder under /tmp, which StrictModes would reject; only the
    # current user can log in to this server anyway.
    users="$lab_user"
    auth_keys="$ssh_dir/authorized_keys"
    strict=no
    pam=no
    password=no
    lab_write_if_changed "$auth_keys" 0600 <"$ssh_dir/id_ed25519.pub" || true
  fi
  lab_write_if_changed "$config" 0600 <<CONFIG || return 1
# Kestrov test lab (testlab/parts/40-sshd.sh); rewritten by every testlab/up.
Port $port
ListenAddress $lab_host
HostKey $ssh_dir/host_ed25519_key
PidFile $pid_file
AllowUsers $users
PermitRootLogin no
AuthorizedKeysFile $auth_keys
StrictModes $strict
PubkeyAuthentication yes
PasswordAuthentication $password
KbdInteractiveAuthentication no
UsePAM $pam
# Room for 50 connections opened at once, and for 50 sessions over one control master.
MaxStartups 200
MaxSessions 200
MaxAuthTries 10
LoginGraceTime 30
UseDNS no
PrintMotd no
PrintLastLog no
X11Forwarding no
AllowTcpForwarding yes
AllowStreamLocalForwarding yes
# Non-login commands find the stand-ins; \`bash -lc\` finds them through ~/.profile (root) or BASH_ENV.
# As root, the SLURM clients read the lab's own slurm.conf.
SetEnv PATH=$lab_dir/bin:/usr/local/bin:/usr/bin:/bin$(
  if lab_is_root; then printf ' SLURM_CONF=%s' "$lab_slurm_conf"; else printf ' BASH_ENV=%s' "$lab_dir/bash_env"; fi)
Subsystem sftp /usr/lib/openssh/sftp-server
LogLevel VERBOSE
CONFIG
}

# Bash runs BASH_ENV after the login files, so this restores the stand-ins that /etc/profile dropped.
write_bash_env() {
  lab_is_root && return 0
  lab_write_if_changed "$lab_dir/bash_env" 0644 <<ENV || true
case ":\$PATH:" in *":$lab_dir/bin:"*) ;; *) PATH="$lab_dir/bin:\$PATH" ;; esac
ENV
}

login_works() {
  ssh -F /dev/null -i "$ssh_dir/id_ed25519" -o IdentitiesOnly=yes -o BatchMode=yes \
    -o UserKnownHostsFile="$known_hosts" -o StrictHostKeyChecking=yes -o ControlPath=none \
    -o ConnectTimeout=5 -p "$1" "$(lab_ssh_user)@$lab_host" true </dev/null >/dev/null 2>&1
}

start_sshd() {
  lab_start_sshd "$config" "$pid_file" "$log_file"
  lab_log "sshd listens on $lab_host:$1"
}

# Control sockets under the usual folders whose master is gone; live ones (other hosts) stay.
remove_stale_control_sockets() {
  local homes=("$(lab_home_of "$lab_user")" "${HOME:-}") user home folder socket
  if lab_is_root; then
    for user in "${lab_accounts[@]}"; do homes+=("$(lab_home_of "$user")"); done
  fi
  for home in "${homes[@]}"; do
    [ -n "$home" ] || continue
    for folder in "$home/.kestrov/ssh-control" "$home/.kestrov/ssh-term"; do
      for socket in "$folder"/*; do
        [ -S "$socket" ] || continue
        ssh -F /dev/null -o ControlPath="$socket" -O check lab-control-check >/dev/null 2>&1 || rm -f "$socket"
      done
    done
  done
}

part_up() {
  local port pid
  write_bash_env
  pid="$(lab_running_pid "$pid_file" "$config" || true)"
  if [ -n "$pid" ]; then
    port="$(cat "$port_file")"
    if write_config "$port"; then
      lab_log "sshd config changed; restarting"
      lab_stop_pids "$pid"
      start_sshd "$port"
    fi
  else
    port="$(lab_choose_port "$port_file")"
    write_config "$port" || true
    start_sshd "$port"
  fi
  printf '[%s]:%s %s\n' "$lab_host" "$port" "$(cut -d' ' -f1,2 "$ssh_dir/host_ed25519_key.pub")" |
    lab_write_if_changed "$known_hosts" 0644 || true
  # A key from an earlier lab folder would make ssh refuse the host; lines with this lab's key stay
  # (the key is fixed), so tests running meanwhile keep theirs.
  lab_forget_host_key "$port" stale
  lab_wait_for 50 login_works "$port" || lab_die "key login to $(lab_ssh_user)@$lab_host:$port fails; see $log_file"

  lab_export KESTROV_LAB_SSH_HOST "$lab_host"
  lab_export KESTROV_LAB_SSH_PORT "$port"
  lab_export KESTROV_LAB_SSH_USER "$(lab_ssh_user)"
  lab_export KESTROV_LAB_SSH_KNOWN_HOSTS "$known_hosts"
  lab_export KESTROV_LAB_SSHD_LOG "$log_file"
}

part_down() {
  lab_stop_sshd "$config" "$pid_file" "$port_file" sshd
  remove_stale_control_sockets
}

lab_run_part "$@"
