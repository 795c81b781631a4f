#!/usr/bin/env bash
# Copies the stand-in server tools (testlab/standins/) into the lab's bin folder, which the lab
# accounts find on their PATH, and makes the folder where GPU processes register themselves for the
# stand-in nvidia-smi (one file per pid holding "<gpu index> <memory MiB>").
set -euo pipefail
# shellcheck source=testlab/lib.sh
source "$(dirname "$0")/../lib.sh"

bin_dir="$lab_dir/bin"
apps_dir="$lab_dir/gpu-apps"

part_up() {
  mkdir -p "$bin_dir" "$apps_dir"
  chmod 0755 "$bin_dir"
  # Every lab account may register its processes. No sticky bit: a registration left by an ended process
  # of one account must not keep another account's process with the same pid from registering, and the
  # stand-in removes such leftovers whoever reads them.
  if lab_is_root; then chmod 0777 "$apps_dir"; else chmod 0755 "$apps_dir"; fi
  local tool name
  for tool in "$lab_root"/standins/*; do
    name="$(basename "$tool")"
    # Replace only what changed, so a tool that a running test calls is never briefly missing.
    if lab_write_if_changed "$bin_dir/$name" 0755 <"$tool"; then lab_log "installed stand-in $name"; fi
  done
  lab_export KESTROV_LAB_BIN "$bin_dir"
  lab_export KESTROV_LAB_GPU_APPS "$apps_dir"
}

part_down() {
  # Registrations of processes that ended are dropped; the tools stay for the next `up`.
  local file
  for file in "$apps_dir"/*; do
    [ -f "$file" ] || continue
    lab_alive "$(basename "$file")" || rm -f "$file"
  done
}

lab_run_part "$@"
