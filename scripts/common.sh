# Shared by scripts/run and scripts/test: paths and the configure + build step.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KESTROV_BUILD_DIR:-$root/build}"

kestrov_build() {
  "$root/scripts/setup"
  local generator=()
  if [ ! -f "$build/CMakeCache.txt" ]; then generator=(-G Ninja); fi
  cmake -S "$root" -B "$build" "${generator[@]}" "$@"
  cmake --build "$build" --parallel "$(nproc)"
}
