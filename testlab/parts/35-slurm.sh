#!/usr/bin/env bash
# As root only: a real single-node SLURM (Debian's slurm-wlm) that the lab accounts reach over the
# lab's sshd like a GPU server's scheduler: munged with the lab's own key and socket, slurmctld and
# slurmd on this host with their own config, ports, state and spool folders, and one partition "gpu"
# with a few CPUs and four stand-in "a100" GPUs (a GRES on device files that point at /dev/null, so
# jobs get CUDA_VISIBLE_DEVICES but no device). sshd gives every session SLURM_CONF, so sbatch,
# squeue, scancel and scontrol find this cluster. `down` cancels what still runs, stops the daemons
# and wipes the cluster's state: every lab starts with an empty queue.
set -euo pipefail
# shellcheck source=testlab/lib.sh
source "$(dirname "$0")/../lib.sh"

slurm_dir="$lab_dir/slurm"
etc_dir="$(dirname "$lab_slurm_conf")"
gres_conf="$etc_dir/gres.conf"
munge_dir="$slurm_dir/munge"
run_dir="$slurm_dir/run"
state_dir="$slurm_dir/state"
spool_dir="$slurm_dir/spool"
log_dir="$slurm_dir/log"
dev_dir="$slurm_dir/dev"

munge_key="$munge_dir/munge.key"
munge_pid_file="$munge_dir/munged.pid"
munge_socket="$run_dir/munge.socket"
ctld_pid_file="$run_dir/slurmctld.pid"
slurmd_pid_file="$run_dir/slurmd.pid"

partition=gpu
node=kestrov-node
node_cpus=4
gpu_type=a100
gpu_count=4

# Every SLURM command here reads the lab's config, whatever the caller's environment says.
export SLURM_CONF="$lab_slurm_conf"

make_folders() {
  install -d -m 0755 "$slurm_dir" "$etc_dir" "$run_dir" "$log_dir" "$dev_dir" "$spool_dir"
  install -d -m 0700 "$munge_dir" "$state_dir"
  if [ ! -s "$munge_key" ]; then
    (umask 077 && head -c 1024 /dev/urandom >"$munge_key")
    chmod 0400 "$munge_key"
    lab_log "made the munge key $munge_key"
  fi
  local i
  for ((i = 0; i < gpu_count; i++)); do
    [ "$(readlink "$dev_dir/nvidia$i" 2>/dev/null)" = /dev/null ] || ln -sfn /dev/null "$dev_dir/nvidia$i"
  done
}

# Writes slurm.conf and gres.conf; true when either changed.
write_config() {
  local ctld_port="$1" slurmd_port="$2" changed=1
  lab_write_if_changed "$lab_slurm_conf" 0644 <<CONFIG && changed=0
# Kestrov test lab (testlab/parts/35-slurm.sh); rewritten by every testlab/up.
ClusterName=kestrovlab
SlurmctldHost=$(hostname -s)($lab_host)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$munge_socket
StateSaveLocation=$state_dir
SlurmdSpoolDir=$spool_dir
SlurmctldPidFile=$ctld_pid_file
SlurmdPidFile=$slurmd_pid_file
SlurmctldLogFile=$log_dir/slurmctld.log
SlurmdLogFile=$log_dir/slurmd.log
# No cgroups: the lab may run in a container; jobs are tracked by their process tree.
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SwitchType=switch/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
KillWait=5
GresTypes=gpu
NodeName=$node NodeAddr=$lab_host CPUs=$node_cpus RealMemory=1024 Gres=gpu:$gpu_type:$gpu_count State=UNKNOWN
PartitionName=$partition Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONFIG
  lab_write_if_changed "$gres_conf" 0644 <<GRES && changed=0
# Kestrov test lab: stand-in GPUs, one device file each.
NodeName=$node Name=gpu Type=$gpu_type File=$dev_dir/nvidia[0-$((gpu_count - 1))]
GRES
  return $changed
}

start_munged() {
  rm -f "$munge_pid_file" "$munge_socket" "$munge_socket.lock"
  # --force: munged would rather run as its own user; the lab runs every daemon as root.
  munged --force --socket="$munge_socket" --key-file="$munge_key" --pid-file="$munge_pid_file" \
    --log-file="$munge_dir/munged.log" --seed-file="$munge_dir/munged.seed" </dev/null >/dev/null 2>&1 ||
    lab_die "munged did not start; see $munge_dir/munged.log"
  lab_wait_for 50 lab_running_pid "$munge_pid_file" "$munge_socket" >/dev/null || lab_die "munged did not start"
  lab_log "munged listens on $munge_socket"
}

start_slurmctld() {
  rm -f "$ctld_pid_file"
  # -i: a state file left by a daemon that died is no reason to refuse to start.
  slurmctld -i -f "$lab_slurm_conf" </dev/null >/dev/null 2>>"$log_dir/slurmctld.log" ||
    lab_die "slurmctld did not start; see $log_dir/slurmctld.log"
  lab_wait_for 100 lab_running_pid "$ctld_pid_file" "$lab_slurm_conf" >/dev/null ||
    lab_die "slurmctld did not start; see $log_dir/slurmctld.log"
  lab_wait_for 100 scontrol ping >/dev/null 2>&1 || lab_die "slurmctld does not answer; see $log_dir/slurmctld.log"
  lab_log "slurmctld runs"
}

start_slurmd() {
  rm -f "$slurmd_pid_file"
  slurmd -N "$node" -f "$lab_slurm_conf" </dev/null >/dev/null 2>>"$log_dir/slurmd.log" ||
    lab_die "slurmd did not start; see $log_dir/slurmd.log"
  lab_wait_for 100 lab_running_pid "$slurmd_pid_file" "$lab_slurm_conf" >/dev/null ||
    lab_die "slurmd did not start; see $log_dir/slurmd.log"
  lab_log "slurmd runs as node $node"
}

node_state() { sinfo --noheader --nodes="$node" --format=%T 2>/dev/null; }

# The node takes jobs: idle, or busy with some (mixed, allocated).
node_ready() { [[ "$(node_state)" =~ ^(idle|mixed|allocated)$ ]]; }

stop_pid_file() {
  local pid
  pid="$(lab_running_pid "$1" "$2" || true)"
  [ -z "$pid" ] || lab_stop_pids "$pid"
  rm -f "$1"
}

part_up() {
  lab_is_root || return 0
  make_folders
  local ctld_port slurmd_port ssh_port running_ctld running_slurmd
  ssh_port="$(cat "$lab_dir/ssh/port" 2>/dev/null || true)"
  running_ctld="$(lab_running_pid "$ctld_pid_file" "$lab_slurm_conf" || true)"
  running_slurmd="$(lab_running_pid "$slurmd_pid_file" "$lab_slurm_conf" || true)"
  # A running daemon keeps its port; a saved one is taken again while free.
  if [ -n "$running_ctld" ]; then
    ctld_port="$(cat "$slurm_dir/slurmctld.port")"
  else
    ctld_port="$(lab_choose_port "$slurm_dir/slurmctld.port" "$ssh_port")"
  fi
  if [ -n "$running_slurmd" ]; then
    slurmd_port="$(cat "$slurm_dir/slurmd.port")"
  else
    slurmd_port="$(lab_choose_port "$slurm_dir/slurmd.port" "$ssh_port" "$ctld_port")"
  fi
  if write_config "$ctld_port" "$slurmd_port"; then
    if [ -n "$running_ctld$running_slurmd" ]; then
      lab_log "SLURM config changed; restarting"
      stop_pid_file "$slurmd_pid_file" "$lab_slurm_conf"
      stop_pid_file "$ctld_pid_file" "$lab_slurm_conf"
      running_ctld=""
      running_slurmd=""
    fi
  fi
  lab_running_pid "$munge_pid_file" "$munge_socket" >/dev/null || start_munged
  [ -n "$running_ctld" ] || start_slurmctld
  [ -n "$running_slurmd" ] || start_slurmd
  if ! lab_wait_for 100 node_ready; then
    # A node that registered wrongly once (a changed GRES, say) stays down until it is resumed.
    scontrol update NodeName="$node" State=RESUME >/dev/null 2>&1 || true
    lab_wait_for 100 node_ready || lab_die "node $node is $(node_state); see $log_dir/slurmctld.log"
  fi
  lab_log "SLURM partition $partition is up on $node"

  lab_export KESTROV_LAB_SLURM_CONF "$lab_slurm_conf"
  lab_export KESTROV_LAB_SLURM_PARTITION "$partition"
  lab_export KESTROV_LAB_SLURM_NODE "$node"
  lab_export KESTROV_LAB_SLURM_GPUS "$gpu_count"
  lab_export KESTROV_LAB_SLURM_GPU_TYPE "$gpu_type"
  lab_export KESTROV_LAB_SLURM_LOGS "$log_dir"
}

queue_empty() { [ -z "$(squeue --noheader --format=%i 2>/dev/null)" ]; }

part_down() {
  lab_is_root || return 0
  local ctld
  ctld="$(lab_running_pid "$ctld_pid_file" "$lab_slurm_conf" || true)"
  if [ -n "$ctld" ]; then
    # Jobs end through SLURM, so that slurmstepd cleans up after them.
    scancel --partition="$partition" >/dev/null 2>&1 || true
    lab_wait_for 150 queue_empty || lab_log "jobs still in the queue; stopping SLURM anyway"
  fi
  stop_pid_file "$slurmd_pid_file" "$lab_slurm_conf"
  stop_pid_file "$ctld_pid_file" "$lab_slurm_conf"
  stop_pid_file "$munge_pid_file" "$munge_socket"
  rm -f "$munge_socket" "$munge_socket.lock"
  [ ! -d "$slurm_dir" ] || rm -rf "$state_dir" "$spool_dir"
  [ -z "$ctld" ] || lab_log "SLURM stopped"
}

lab_run_part "$@"
