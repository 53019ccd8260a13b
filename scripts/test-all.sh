#!/usr/bin/env bash
# Installs what the project needs, builds, and runs every test (the layer
# check among them, as the test layers.Check): all CTest
# labels against a private PostgreSQL server, then the unit tests once more
# in a second tree built with AddressSanitizer and UndefinedBehaviorSanitizer.
# Exits non-zero when any test fails or leaves something in the temporary
# folder.
#
#   KIV_BUILD_DIR     build tree (default: build; the sanitizer tree is
#                     the same path with "-asan" appended)
#   KIV_SANITIZE_RUN  0 leaves out the sanitizer tree (default: 1)
#   KIV_SANITIZE_LABELS  the labels the sanitizer tree runs, as a CTest
#                     label expression (default: unit, for which only the
#                     unit tests' programs are built; "." builds the whole
#                     tree and runs every label, which takes about four
#                     times as long)
#   KIV_TIME_BUDGET   minutes the whole run is meant to take (default: 30);
#                     the last line says when it took longer
#   KIV_TIME_LIMIT    minutes after which CI stops the run (default: 90); the
#                     sanitizer tree, which takes about as long as the first
#                     part, is left out, with a line that says so, only when
#                     the first part has already used half of them, as the
#                     run would then likely be stopped with nothing reported
#   KIV_JOBS          parallel build and test jobs (default: all cores)
set -euo pipefail

started=$SECONDS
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
# The main job configures the same tree without tests and benchmarks. Both
# trees keep only line tables of debug information (-g1): a backtrace still
# names its files and lines, and full debug information makes the compiles
# about a third slower.
configure_and_build "$build" -DKIV_BUILD_TESTS=ON -DKIV_BUILD_BENCH=ON \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"

echo "== tests: all labels, with a private PostgreSQL server"
pg_lines=$(testing/pg-server.sh start)
eval "$pg_lines"
trap 'testing/pg-server.sh stop' EXIT
trap 'exit 130' INT TERM
status=0

# Runs ctest with a temporary folder of its own; a test that leaves a file or
# folder there fails the run, named by what it left.
run_tests() {
  local tmp left
  tmp=$(mktemp -d)
  TMPDIR=$tmp ctest "$@" || status=$?
  left=$(ls -A "$tmp")
  if [ -n "$left" ]; then
    echo "== tests left these in the temporary folder:"
    echo "$left" | sed 's/^/  /'
    status=1
  fi
  rm -rf "$tmp"
}

run_tests --test-dir "$build" --output-on-failure -j "$jobs"

used=$((SECONDS - started))
limit=$((${KIV_TIME_LIMIT:-90} * 60))
if [ "${KIV_SANITIZE_RUN:-1}" = 0 ]; then
  echo "== sanitizer tree left out (KIV_SANITIZE_RUN=0)"
elif [ $((used * 2)) -gt "$limit" ]; then
  echo "== sanitizer tree left out: the first part took ${used}s, more than half of the ${limit}s limit"
else
  labels=${KIV_SANITIZE_LABELS:-unit}
  echo "== tests labelled '$labels' under AddressSanitizer and UndefinedBehaviorSanitizer (first part: ${used}s)"
  asan="$build-asan"
  # The benchmarks are never run there. For the unit tests only their own
  # programs are built, about three quarters of the tree: the windows and
  # the end-to-end programs were built and run in the first part.
  # Each test program runs there as one process (KIV_WHOLE_PROGRAM_TESTS):
  # a sanitized process takes longer to start and end than most tests run.
  asan_flags=(-DCMAKE_BUILD_TYPE=Debug -DKIV_SANITIZE=ON -DKIV_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG=-g1
    -DCMAKE_C_FLAGS_DEBUG=-g1 -DKIV_WHOLE_PROGRAM_TESTS=ON)
  if [ "$labels" = unit ]; then
    cmake -S "$root" -B "$asan" -G Ninja "${asan_flags[@]}" >/dev/null
    cmake --build "$asan" -j "$jobs" --target kiv_tests_unit
  else
    configure_and_build "$asan" "${asan_flags[@]}"
  fi
  run_tests --test-dir "$asan" --output-on-failure -j "$jobs" -L "$labels"
fi

took=$((SECONDS - started))
budget=$((${KIV_TIME_BUDGET:-30} * 60))
if [ "$took" -gt "$budget" ]; then echo "== the run took ${took}s, more than its ${budget}s budget"; fi
if [ "$status" -eq 0 ]; then echo "== all tests passed in ${took}s"; else echo "== tests FAILED in ${took}s"; fi
exit "$status"
