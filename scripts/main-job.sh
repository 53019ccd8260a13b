#!/usr/bin/env bash
# The main job on a fresh machine: installs what the project needs, builds
# it, installs the tree under a prefix, and shows what was built and where.
#
#   PREFIX          install prefix (default: out)
#   KIV_BUILD_DIR   build tree (default: build)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=${KIV_BUILD_DIR:-$root/build}
prefix=${PREFIX:-$root/out}
export CCACHE_BASEDIR=$root

bash scripts/install-deps.sh

cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$(nproc)"
cmake --install "$build" --prefix "$prefix" >/dev/null

# Lists the files of one installed folder, or says it is empty.
show() {
  local label=$1 dir=$prefix/$2
  echo "$label ($dir):"
  if [ -d "$dir" ] && [ -n "$(ls -A "$dir")" ]; then
    (cd "$dir" && find . -type f -o -type l | sed 's|^\./|  |' | sort)
  else
    echo "  (none yet)"
  fi
}

echo
echo "Installed under $prefix:"
show "programs" bin
show "libraries and resource modules" lib
show "templates, samples and mappings" share/kiv
