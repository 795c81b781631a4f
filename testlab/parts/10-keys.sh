#!/usr/bin/env bash
# The lab's fixed keys, made at the first `up` and kept with the lab's folder: the sshd host key (so a
# known_hosts line stays right across restarts) and the client key every lab account accepts.
set -euo pipefail
# shellcheck source=testlab/lib.sh
source "$(dirname "$0")/../lib.sh"

ssh_dir="$lab_dir/ssh"

make_key() {
  local file="$1" comment="$2"
  [ -f "$file" ] && [ -f "$file.pub" ] && return 0
  rm -f "$file" "$file.pub"
  ssh-keygen -q -t ed25519 -N '' -C "$comment" -f "$file" </dev/null
  lab_log "made $file"
}

part_up() {
  mkdir -p -m 0700 "$ssh_dir"
  make_key "$ssh_dir/host_ed25519_key" "kestrov-lab-host"
  make_key "$ssh_dir/id_ed25519" "kestrov-lab"
  lab_export KESTROV_LAB_SSH_KEY "$ssh_dir/id_ed25519"
}

part_down() { :; }

lab_run_part "$@"
