#!/usr/bin/env bash
# Installs what the project needs, builds it, and runs every test: all CTest
# labels against a private PostgreSQL server. Exits non-zero when any test
# fails.
#
#   KIV_BUILD_DIR     build tree (default: build)
#   KIV_JOBS          parallel build and test jobs (default: all cores)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=${KIV_BUILD_DIR:-$root/build}
jobs=${KIV_JOBS:-$(nproc)}
# The cache keys on paths relative to the source root, so a fresh clone in
# another folder still hits it.
export CCACHE_BASEDIR=$root

bash scripts/install-deps.sh

configure_and_build() {
  local dir=$1
  shift
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

echo "== build ($build)"
configure_and_build "$build"

echo "== tests: all labels, with a private PostgreSQL server"
pg_lines=$(testing/pg-server.sh start)
eval "$pg_lines"
trap 'testing/pg-server.sh stop' EXIT
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" || status=$?

if [ "$status" -eq 0 ]; then echo "== all tests passed"; else echo "== tests FAILED"; fi
exit "$status"
