#!/usr/bin/env bash
# A ready-made server list for the app (the format of ~/.kestrov/servers.json) with the lab as its one
# server: key login as the lab account, host keys accepted on first contact.
set -euo pipefail
# shellcheck source=testlab/lib.sh
source "$(dirname "$0")/../lib.sh"

servers_json="$lab_dir/servers.json"

part_up() {
  LAB_PORT="$(cat "$lab_dir/ssh/port")" LAB_USER="$(lab_ssh_user)" LAB_KEY="$lab_dir/ssh/id_ed25519" \
    LAB_HOST="$lab_host" /usr/bin/python3 - <<'PY' | lab_write_if_changed "$servers_json" 0644 || true
import json, os
server = {
    "name": "kestrov-lab",
    "host": os.environ["LAB_HOST"],
    "port": int(os.environ["LAB_PORT"]),
    "user": os.environ["LAB_USER"],
    "identityFile": os.environ["LAB_KEY"],
    "connectTimeoutSeconds": 8,
    "strictHostKeyChecking": False,
    "isEnabled": True,
}
print(json.dumps([server], indent=2))
PY
  lab_export KESTROV_LAB_SERVERS_JSON "$servers_json"
}

part_down() { :; }

lab_run_part "$@"
