#!/usr/bin/env bash
# As root only: the lab's own accounts, so that tests never log in as a real person.
#   kestrovlab    key login, no sudo (the account of the ready-made servers.json)
#   kestrovpw     key and password login; sudo asks for that password every time
#   kestrovsudo   key login; sudo without a password
#   kestrovother  key login, no sudo; "another user" for process tests
# The accounts stay between runs; `down` removes the sudo rules and the password, and ends the
# accounts' processes. Unprivileged, the lab has no accounts of its own and this part does nothing.
set -euo pipefail
# shellcheck source=testlab/lib.sh
source "$(dirname "$0")/../lib.sh"

sudoers_file=/etc/sudoers.d/kestrov-testlab
profile_file=/etc/profile.d/kestrov-testlab.sh
password_file="$lab_dir/accounts/password"

# A password with a blank, a quote and a dollar sign, so that every path that passes it on is tried
# with characters a shell would otherwise take apart.
lab_password() {
  if [ ! -s "$password_file" ]; then
    mkdir -p -m 0700 "$(dirname "$password_file")"
    local random
    random="$(head -c 512 /dev/urandom | tr -dc 'A-Za-z0-9' | head -c 16)"
    (umask 077 && printf "lab'pw \$%s" "$random" >"$password_file")
  fi
  cat "$password_file"
}

ensure_account() {
  local user="$1" home
  if ! getent passwd "$user" >/dev/null; then
    useradd --create-home --user-group --shell /bin/bash --comment "Kestrov test lab" "$user"
    lab_log "created account $user"
  fi
  [ "$(getent passwd "$user" | cut -d: -f7)" = /bin/bash ] || usermod --shell /bin/bash "$user"
  # "*" and not a locked "!": key login works and no password matches.
  if [ "$user" != "$lab_password_user" ] && [ "$(getent shadow "$user" | cut -d: -f2)" != '*' ]; then
    usermod --password '*' "$user"
  fi
  home="$(lab_home_of "$user")"
  install -d -o "$user" -g "$user" -m 0755 "$home"
  install -d -o "$user" -g "$user" -m 0700 "$home/.ssh"
  lab_write_if_changed "$home/.ssh/authorized_keys" 0600 "$user:$user" <"$lab_dir/ssh/id_ed25519.pub" || true
  # Debian's ~/.profile puts ~/bin on the login PATH that /etc/profile has just reset.
  if [ ! -f "$home/.profile" ]; then
    lab_write_if_changed "$home/.profile" 0644 "$user:$user" <<'PROFILE' || true
if [ -d "$HOME/bin" ]; then PATH="$HOME/bin:$PATH"; fi
PROFILE
  fi
  if [ "$(readlink "$home/bin" 2>/dev/null)" = "$lab_dir/bin" ]; then
    :
  elif [ -L "$home/bin" ] || [ ! -e "$home/bin" ]; then
    ln -sfn "$lab_dir/bin" "$home/bin"
  else
    lab_log "warning: $home/bin is not the lab's link; stand-ins may be missing for $user"
  fi
}

# Sets the password account's password, unless it still has the one this lab gave it (a rehash
# would race with a login that reads it).
set_password() {
  local password="$1" shadow_mark="$lab_dir/accounts/shadow"
  if [ "$(getent shadow "$lab_password_user" | cut -d: -f2)" = "$(cat "$shadow_mark" 2>/dev/null)" ]; then
    return 0
  fi
  printf '%s:%s\n' "$lab_password_user" "$password" | chpasswd
  (umask 077 && getent shadow "$lab_password_user" | cut -d: -f2 >"$shadow_mark")
}

write_sudo_rules() {
  local rules
  rules="$(
    cat <<RULES
# Kestrov test lab (testlab/); removed by testlab/down.
Defaults:$lab_password_user timestamp_timeout=0, !lecture
Defaults:$lab_nopasswd_user !lecture
# Root's login shell under sudo reads the lab account's small profile instead of this machine's root
# dotfiles, whose tool set-up can hold concurrent login shells for a second each.
Defaults:$lab_password_user, $lab_nopasswd_user env_keep += "HOME"
$lab_password_user ALL=(ALL:ALL) ALL
$lab_nopasswd_user ALL=(ALL:ALL) NOPASSWD: ALL
RULES
  )"
  visudo -cq -f - <<<"$rules" >/dev/null || lab_die "the lab's sudo rules do not parse"
  lab_write_if_changed "$sudoers_file" 0440 <<<"$rules" || true
}

# `sudo … bash -lc` runs root's login shell, whose PATH /etc/profile sets; give it the stand-ins
# only when a lab account called sudo.
write_login_path() {
  local names="${lab_accounts[*]}"
  lab_write_if_changed "$profile_file" 0644 <<PROFILE || true
# Kestrov test lab (testlab/): stand-in server tools for root shells that lab accounts start through
# sudo. Removed by testlab/down.
case "\${SUDO_USER:-}" in
  ${names// /|}) PATH="$lab_dir/bin:\$PATH" ;;
esac
PROFILE
}

part_up() {
  lab_is_root || return 0
  local user password
  for user in "${lab_accounts[@]}"; do ensure_account "$user"; done
  password="$(lab_password)"
  set_password "$password"
  write_sudo_rules
  write_login_path
  lab_export KESTROV_LAB_PASSWORD_USER "$lab_password_user"
  lab_export KESTROV_LAB_PASSWORD "$password"
  lab_export KESTROV_LAB_NOPASSWD_USER "$lab_nopasswd_user"
  lab_export KESTROV_LAB_OTHER_USER "$lab_other_user"
}

part_down() {
  lab_is_root || return 0
  rm -f "$sudoers_file" "$profile_file"
  local user pids=()
  for user in "${lab_accounts[@]}"; do
    getent passwd "$user" >/dev/null || continue
    if [ "$user" = "$lab_password_user" ]; then
      usermod --password '*' "$user"
      rm -f "$lab_dir/accounts/shadow"
    fi
    # The accounts belong to the lab alone, so whatever still runs under them was left by a test.
    mapfile -t -O "${#pids[@]}" pids < <(pgrep -u "$user" || true)
  done
  lab_stop_pids "${pids[@]}"
}

lab_run_part "$@"
