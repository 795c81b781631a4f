#!/usr/bin/env bash
# The lab's auth log: the main sshd's lines as a server's syslog keeps them, with a time stamp, the host
# and `sshd[PID]:` before each message (sshd's own -E log has none of these, and the collector dates
# sign-ins by them). A follower (authlog/kestrov-auth-log) appends each new line of sshd's log as it
# comes. The file is readable by every lab account, as an auth log is to an account allowed to read it,
# so a collection signed in as the key account reads it without sudo.
set -euo pipefail
# shellcheck source=testlab/lib.sh
source "$(dirname "$0")/../lib.sh"

state_dir="$lab_dir/auth-log"
program="$state_dir/kestrov-auth-log"
pid_file="$state_dir/follower.pid"
auth_log="$state_dir/auth.log"
sshd_log="$lab_dir/ssh/sshd.log"
sshd_pid_file="$lab_dir/ssh/sshd.pid"

follower_pid() { lab_running_pid "$pid_file" kestrov-auth-log; }

stop_follower() {
  local pid
  pid="$(follower_pid || true)"
  # The follower's tail and loop share its process group (setsid made it a leader).
  [ -z "$pid" ] || { kill -TERM -- "-$pid" 2>/dev/null || true; lab_stop_pids "$pid"; }
  rm -f "$pid_file"
}

# True once a line written to sshd's log has reached the auth log: the follower is reading.
follower_reads() {
  grep -qF -- "$1" "$auth_log" 2>/dev/null
}

start_follower() {
  local mark
  [ -f "$sshd_log" ] || lab_die "$sshd_log is missing; parts/40-sshd.sh makes it"
  # Each follower begins the log anew, as each sshd begins its own.
  : >"$auth_log"
  setsid "$program" "$sshd_log" "$sshd_pid_file" "$auth_log" kestrov-lab \
    </dev/null >/dev/null 2>>"$state_dir/follower.err" &
  echo $! >"$pid_file"
  # A line of our own in sshd's log shows when the follower has caught up; sshd only ever appends.
  mark="testlab: auth log follower started $(date -u +%s%N)"
  lab_wait_for 50 bash -c 'printf "%s\r\n" "$1" >>"$2"; sleep 0.1; grep -qF -- "$1" "$3"' _ "$mark" "$sshd_log" \
    "$auth_log" || lab_die "the auth log follower does not write $auth_log; see $state_dir/follower.err"
  lab_log "auth log at $auth_log"
}

part_up() {
  install -d -m 0755 "$state_dir"
  [ -f "$auth_log" ] || install -m 0644 /dev/null "$auth_log"
  # A changed program replaces the running one.
  if lab_write_if_changed "$program" 0755 <"$lab_root/authlog/kestrov-auth-log"; then
    stop_follower
  fi
  follower_pid >/dev/null || { stop_follower; start_follower; }
  lab_export KESTROV_LAB_AUTH_LOG "$auth_log"
}

part_down() {
  local pid
  pid="$(follower_pid || true)"
  stop_follower
  [ -z "$pid" ] || lab_log "auth log follower stopped"
}

lab_run_part "$@"
