#!/usr/bin/env bash
# A stand-in inference model manager (testlab/model_manager/): a folder with the Python package
# "model_manager" and the interpreter link .venv/bin/python, the layout a server's manager has. It
# records every call in calls.log inside its folder, so a test copies the folder to one its account
# owns (`cp -R "$KESTROV_LAB_MODEL_MANAGER" DIR`) and points the inference command lines at the copy.
set -euo pipefail
# shellcheck source=testlab/lib.sh
source "$(dirname "$0")/../lib.sh"

manager_dir="$lab_dir/model-manager"

part_up() {
  install -d -m 0755 "$manager_dir" "$manager_dir/model_manager" "$manager_dir/.venv" "$manager_dir/.venv/bin"
  local file name
  for file in "$lab_root"/model_manager/model_manager/*.py; do
    name="model_manager/$(basename "$file")"
    if lab_write_if_changed "$manager_dir/$name" 0644 <"$file"; then lab_log "installed $name"; fi
  done
  [ "$(readlink "$manager_dir/.venv/bin/python")" = /usr/bin/python3 ] ||
    ln -sfn /usr/bin/python3 "$manager_dir/.venv/bin/python"
  lab_export KESTROV_LAB_MODEL_MANAGER "$manager_dir"
}

part_down() { :; }

lab_run_part "$@"
