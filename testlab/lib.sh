# shellcheck shell=bash
# Shared by testlab/up, testlab/down and every testlab/parts/*.sh: the lab's folder, its accounts,
# logging to standard error, export lines and process helpers. Sourced, never run.

lab_root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
lab_uid="$(id -u)"
lab_user="$(id -un)"
export KESTROV_LAB_DIR="${KESTROV_LAB_DIR:-/tmp/kestrov-lab-$lab_uid}"
# sshd and dbus-daemon read these paths from their configs, so they must not depend on the folder.
[[ "$KESTROV_LAB_DIR" == /* ]] || KESTROV_LAB_DIR="$PWD/$KESTROV_LAB_DIR"
lab_dir="$KESTROV_LAB_DIR"

lab_host=127.0.0.1
# The further loopback addresses the lab's server answers on (parts/42-hosts-sshd.sh), 127.0.0.2 to 127.0.0.21:
# with 127.0.0.1, twenty-one servers to a client. The first four came first; tests take addresses from the front.
lab_more_hosts=()
for ((lab_i = 2; lab_i <= 21; lab_i++)); do lab_more_hosts+=("127.0.0.$lab_i"); done
unset lab_i

# The lab's own accounts when it runs as root; unprivileged, the lab has the current user only.
lab_key_user=kestrovlab
lab_password_user=kestrovpw
lab_nopasswd_user=kestrovsudo
lab_other_user=kestrovother
lab_accounts=("$lab_key_user" "$lab_password_user" "$lab_nopasswd_user" "$lab_other_user")

lab_is_root() { [ "$lab_uid" -eq 0 ]; }

# The SLURM configuration the lab's SLURM clients read (parts/35-slurm.sh writes it, as root only;
# sshd hands its path to every session as SLURM_CONF).
lab_slurm_conf="$lab_dir/slurm/etc/slurm.conf"

# The lab's private D-Bus session bus: parts/50-keyring.sh starts it, later parts put services on it.
lab_bus_socket="$lab_dir/dbus/bus"
lab_bus_address="unix:path=$lab_bus_socket"

# Prints the pid of the process that owns `name` on the lab's bus; fails when no one owns it.
lab_bus_owner_pid() {
  local pid
  pid="$(DBUS_SESSION_BUS_ADDRESS="$lab_bus_address" dbus-send --session --print-reply=literal \
    --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" 2>/dev/null |
    awk '{ print $2 }')"
  [ -n "$pid" ] && echo "$pid"
}

# The account the lab's key logs in as.
lab_ssh_user() {
  if lab_is_root; then echo "$lab_key_user"; else echo "$lab_user"; fi
}

lab_log() { printf '[testlab] %s\n' "$*" >&2; }
lab_die() { printf '[testlab] error: %s\n' "$*" >&2; exit 1; }

# Single-quotes a value for a shell when it holds anything but plain word characters.
lab_quote() {
  local value="$1"
  if [[ "$value" =~ ^[A-Za-z0-9_./:,@%+=-]+$ ]]; then
    printf '%s' "$value"
  else
    printf "'%s'" "${value//\'/\'\\\'\'}"
  fi
}

# Adds one `export NAME=value` line to the lines testlab/up is gathering.
lab_export() {
  [ -n "${LAB_EXPORTS:-}" ] || lab_die "lab_export called outside testlab/up"
  printf 'export %s=%s\n' "$1" "$(lab_quote "$2")" >>"$LAB_EXPORTS"
}

# True when the process exists and has not ended (a zombie counts as ended).
lab_alive() {
  local pid="$1" state
  [[ "$pid" =~ ^[0-9]+$ ]] || return 1
  state="$(awk '{ sub(/^.*\) /, ""); print $1 }' "/proc/$pid/stat" 2>/dev/null)" || return 1
  [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

# The process's start time in clock ticks since boot; with the pid it names one process for good.
lab_start_time() {
  awk '{ sub(/^.*\) /, ""); print $20 }' "/proc/$1/stat" 2>/dev/null
}

# Prints the pid kept in a file when that process is alive and its command line contains `pattern`.
lab_running_pid() {
  local file="$1" pattern="$2" pid
  pid="$(cat "$file" 2>/dev/null)" || return 1
  lab_alive "$pid" || return 1
  tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "$pattern" || return 1
  echo "$pid"
}

# Ends the given processes: SIGTERM, up to five seconds' grace, then SIGKILL.
lab_stop_pids() {
  local pid left i
  [ $# -gt 0 ] || return 0
  kill -TERM "$@" 2>/dev/null || true
  for ((i = 0; i < 50; i++)); do
    left=()
    for pid in "$@"; do lab_alive "$pid" && left+=("$pid"); done
    [ ${#left[@]} -eq 0 ] && return 0
    sleep 0.1
  done
  lab_log "forcing ${left[*]} to stop"
  kill -KILL "${left[@]}" 2>/dev/null || true
}

lab_port_in_use() { [ -n "$(ss -Hltn "sport = :$1" 2>/dev/null)" ]; }

# The port saved in `port_file` when it is still free; otherwise a free one from 20000-29999, below
# the ephemeral ports that clients take, other than the `taken` ones, saved for the next time.
lab_choose_port() {
  local port_file="$1" port
  shift
  port="$(cat "$port_file" 2>/dev/null || true)"
  if [[ "$port" =~ ^[0-9]+$ ]] && ! lab_port_in_use "$port"; then
    echo "$port"
    return
  fi
  for _ in $(seq 200); do
    port=$((20000 + RANDOM % 10000))
    if ! lab_port_in_use "$port" && [[ " $* " != *" $port "* ]]; then
      echo "$port" >"$port_file"
      echo "$port"
      return
    fi
  done
  lab_die "no free port for $(basename "$port_file")"
}

# Waits until `command...` succeeds, for at most `tenths` tenths of a second.
lab_wait_for() {
  local tenths="$1" i
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

# The passwd home folder of an account (ssh keeps known_hosts there, whatever $HOME says).
lab_home_of() { getent passwd "$1" | cut -d: -f6; }

# Writes stdin to `file` (mode `mode`, owner `owner` when given) only when the content changed, in one
# rename, so a reader (sshd, sudo, a running test) never sees it missing or half written. True when it
# wrote. The temporary name has a dot, which sudo's and profile's include folders skip.
lab_write_if_changed() {
  local file="$1" mode="$2" owner="${3:-}" staged tmp
  # The new text is compared away from the file's folder: a later `testlab/up` of a running lab
  # rewrites nothing, so a test copying that folder meanwhile never meets a private temporary file.
  install -d -m 0700 "$lab_dir/staging"
  staged="$(mktemp "$lab_dir/staging/write.XXXXXX")"
  cat >"$staged"
  if [ -f "$file" ] && cmp -s "$staged" "$file"; then
    rm -f "$staged"
    return 1
  fi
  tmp="$(mktemp "$file.XXXXXX")"
  cat "$staged" >"$tmp"
  rm -f "$staged"
  chmod "$mode" "$tmp"
  [ -z "$owner" ] || chown "$owner" "$tmp"
  mv -f "$tmp" "$file"
}

# ---- The lab's sshd doors (parts/40-sshd.sh and parts/45-bare-sshd.sh) ----

# Starts sshd with `config`, its log truncated, and waits until it runs; dies when it does not.
lab_start_sshd() {
  local config="$1" pid_file="$2" log_file="$3"
  if lab_is_root; then
    # The privilege-separation folder; a machine without a running sshd may lack it.
    install -d -m 0755 /run/sshd
  fi
  /usr/sbin/sshd -t -f "$config" || lab_die "sshd rejects $config"
  rm -f "$pid_file"
  : >"$log_file"
  /usr/sbin/sshd -f "$config" -E "$log_file" </dev/null >/dev/null 2>&1
  lab_wait_for 100 lab_running_pid "$pid_file" "$config" >/dev/null || lab_die "sshd did not start; see $log_file"
}

# Ends every process with a TCP connection to `port`: its sshd children, ssh clients and control
# masters, wherever their control sockets are.
lab_stop_connections() {
  local port="$1" pids
  mapfile -t pids < <(ss -Htnp "( sport = :$port or dport = :$port )" 2>/dev/null |
    grep -o 'pid=[0-9]*' | cut -d= -f2 | sort -u)
  lab_stop_pids "${pids[@]}"
}

# The known_hosts files ssh may have written for the lab: those of the lab's user (under its passwd
# home and $HOME) and of the lab accounts.
lab_known_hosts_files() {
  local home user
  {
    echo "$(lab_home_of "$lab_user")/.ssh/known_hosts"
    [ -z "${HOME:-}" ] || echo "$HOME/.ssh/known_hosts"
    if lab_is_root; then
      for user in "${lab_accounts[@]}"; do
        home="$(lab_home_of "$user")"
        [ -z "$home" ] || echo "$home/.ssh/known_hosts"
      done
    fi
  } | sort -u
}

# Removes the lab's host on `port` from the known_hosts files (hashed lines too), keeping any backup
# the user had. With "stale", only where a line holds another key than the lab's, which ssh would
# refuse.
lab_forget_host_key() {
  local port="$1" only_stale="${2:-}" lab_key file backup name
  lab_key="$(cut -d' ' -f1,2 "$lab_dir/ssh/host_ed25519_key.pub")"
  while read -r file; do
    [ -f "$file" ] || continue
    for name in "[$lab_host]:$port" "[localhost]:$port"; do
      ssh-keygen -F "$name" -f "$file" >/dev/null 2>&1 || continue
      if [ -n "$only_stale" ] &&
        ! ssh-keygen -F "$name" -f "$file" | grep -v '^#' | cut -d' ' -f2,3 | grep -qvxF "$lab_key"; then
        continue
      fi
      backup=""
      if [ -e "$file.old" ]; then backup="$(mktemp)"; cp -p "$file.old" "$backup"; fi
      ssh-keygen -R "$name" -f "$file" >/dev/null 2>&1 || true
      if [ -n "$backup" ]; then mv -f "$backup" "$file.old"; else rm -f "$file.old"; fi
      lab_log "removed $name from $file"
    done
  done < <(lab_known_hosts_files)
}

# Stops the sshd of `config` (its log line names it `name`), ends every connection to its port and
# removes that port's host key lines.
lab_stop_sshd() {
  local config="$1" pid_file="$2" port_file="$3" name="$4" port pid
  port="$(cat "$port_file" 2>/dev/null || true)"
  pid="$(lab_running_pid "$pid_file" "$config" || true)"
  if [ -n "$pid" ]; then
    lab_stop_pids "$pid"
    lab_log "$name stopped"
  fi
  rm -f "$pid_file"
  [[ "$port" =~ ^[0-9]+$ ]] || return 0
  lab_stop_connections "$port"
  lab_forget_host_key "$port"
}

# The entry point of a part: `parts/NN-name.sh up|down` calls its part_up or part_down.
lab_run_part() {
  case "${1:-}" in
    up) part_up ;;
    down) part_down ;;
    *) lab_die "usage: $(basename "$0") up|down" ;;
  esac
}
