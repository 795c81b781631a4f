# Shared by scripts/run and scripts/test: paths and the configure + build step.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KESTROV_BUILD_DIR:-$root/build}"

# The compiler cache keys on paths relative to the checkout, so a fresh clone in another folder
# reuses what an earlier build compiled. Without hashing the working folder, objects built with
# debug info are shared too; their debug paths stay relative.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

kestrov_build() {
  "$root/scripts/setup"
  local generator=()
  if [ ! -f "$build/CMakeCache.txt" ]; then generator=(-G Ninja); fi
  cmake -S "$root" -B "$build" "${generator[@]}" "$@"
  cmake --build "$build" --parallel "$(nproc)"
}
