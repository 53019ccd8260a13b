#!/usr/bin/env bash
# Installs what the project needs, builds, and runs every test (the layer
# check among them, as the test layers.Check) in two trees, each building
# only the test programs it runs:
#   - the main tree (optimised): the system, its benchmarks and the programs
#     of the odbc, pg, gui and e2e labels, run against a private PostgreSQL
#     server, and the few unit programs that link the windows' libraries;
#   - the sanitizer tree (AddressSanitizer and UndefinedBehaviorSanitizer):
#     the other unit programs, and only what they link, so no GUI.
# The sanitizer tree is built in the background at a lower priority while
# the main tree's tests run (they leave the cores idle much of the time,
# waiting on servers and windows), and its unit tests start as soon as it is
# built, beside the main tree's tests; its build log and its tests' output
# are printed after those. Both trees build with KIV_WERROR, so a compiler
# warning fails the run. Exits non-zero when any build or test fails or a
# test leaves something in the temporary folder.
#
#   KIV_BUILD_DIR     build tree (default: build; the sanitizer tree is
#                     the same path with "-asan" appended)
#   KIV_SANITIZE_RUN  0 leaves out the sanitizer tree; the main tree then
#                     builds and runs the unit tests too (default: 1)
#   KIV_SANITIZE_LABELS  the labels the sanitizer tree runs, as a CTest
#                     label expression (default: unit; "." builds the whole
#                     tree there and runs every label, which takes about four
#                     times as long; an expression that leaves out unit
#                     makes the main tree run the unit tests as well)
#   KIV_TIME_BUDGET   minutes the whole run is meant to take (default: 30);
#                     the last line says when it took longer
#   KIV_JOBS          parallel build and test jobs (default: all cores)
#   KIV_TEST_JOBS     parallel test jobs (default: KIV_JOBS, fewer when the
#                     machine is busy with work of others as the tests start)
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

sanitize=${KIV_SANITIZE_RUN:-1}
labels=${KIV_SANITIZE_LABELS:-unit}
asan="$build-asan"
# The main tree leaves the unit programs to the sanitizer tree when that
# tree runs them (CTest reads a label expression as a regular expression).
main_programs=all
if [ "$sanitize" != 0 ] && [[ unit =~ $labels ]]; then main_programs=not-unit; fi

echo "== build ($build)"
# The main job configures the same tree without tests and benchmarks. Both
# trees keep only line tables of debug information (-g1): a backtrace still
# names its files and lines, and full debug information makes the compiles
# about a third slower. The main tree compiles the tests optimised as well,
# so that the warnings only the optimiser finds see their code and the
# headers' inline code they instantiate (the sanitizer tree's are at -O0).
configure_and_build "$build" -DKIV_WERROR=ON -DKIV_BUILD_TESTS=ON -DKIV_BUILD_BENCH=ON "-DKIV_TEST_PROGRAMS=$main_programs" \
  -DKIV_OPTIMISED_TESTS=ON \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"

# Configures and builds the sanitizer tree. The benchmarks are never run
# there. It compiles every source of the system on its own, without unity
# batches: a source that leans on an include of the source batched before
# it fails to compile here, and the layer check (layers.Check) sees each
# source's own headers in the compiler's record. The test programs' own
# sources, which the layer check does not read, compile in batches as in
# the main tree (KIV_UNITY_TESTS), for about a fifth of the tree's CPU.
# For the unit tests only their own
# programs are built (those that link no window's library) with what they
# link. Each test program runs
# there as one process (KIV_WHOLE_PROGRAM_TESTS): a sanitized process takes
# longer to start and end than most tests take to run.
build_sanitizer_tree() {
  local flags=(-DCMAKE_BUILD_TYPE=Debug -DKIV_WERROR=ON -DKIV_SANITIZE=ON -DKIV_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG=-g1
    -DCMAKE_C_FLAGS_DEBUG=-g1 -DKIV_WHOLE_PROGRAM_TESTS=ON -DKIV_UNITY_BUILD=OFF -DKIV_UNITY_TESTS=ON)
  if [ "$labels" = unit ]; then
    cmake -S "$root" -B "$asan" -G Ninja "${flags[@]}" -DKIV_TEST_PROGRAMS=unit >/dev/null
    cmake --build "$asan" -j "$jobs" --target kiv_tests_unit
  else
    configure_and_build "$asan" "${flags[@]}" -DKIV_TEST_PROGRAMS=all
  fi
}

# The tests that may run at once: KIV_TEST_JOBS, or the cores that other
# work leaves idle. Many tests spend most of their time waiting (on
# servers, windows and child processes), so at least two run, and all
# $jobs when the machine is quiet; the runnable processes are counted over
# two seconds, the last build having ended, since the load average still
# holds it. CTest's own --test-load is not used: it starts no test at all
# while other work keeps the load above its mark, however long that lasts.
test_jobs() {
  if [ -n "${KIV_TEST_JOBS:-}" ]; then echo "$KIV_TEST_JOBS"; return; fi
  local sum=0 i running cores busy idle
  for i in $(seq 20); do
    running=$(awk '/^procs_running/ { print $2 }' /proc/stat)
    sum=$((sum + running - 1))  # less this awk
    sleep 0.1
  done
  cores=$(nproc)
  busy=$(((sum + 10) / 20))
  idle=$((cores - busy))
  if [ "$idle" -ge "$jobs" ]; then echo "$jobs"; elif [ "$idle" -gt 2 ]; then echo "$idle"; else echo 2; fi
}

main_test_jobs=$(test_jobs)
asan_pid= asan_state= asan_tmp=
echo "== tests of the main tree, with a private PostgreSQL server"
pg_lines=$(testing/pg-server.sh start)
eval "$pg_lines"
# The tests run psql thousands of times: the server's own binary (from the
# folder the server's lines name), not Debian's Perl wrapper in front of it,
# as pg-server.sh run does.
export PATH="$KIV_PG_BIN:$PATH"
# The tests' javac runs go to one compile server for the whole run (see
# testing/javac-server); its socket lies in a folder only this user enters.
javac_dir=$(mktemp -d "${TMPDIR:-/tmp}/kiv-javac.XXXXXX")
"$build/test-java/javac-server" "$javac_dir/javac.sock" >"$javac_dir/server.log" 2>&1 &
javac_pid=$!
export KIV_JAVAC_SERVER=$javac_dir/javac.sock
# An interrupted run also ends the background build it started.
trap 'if [ -n "$asan_pid" ]; then kill -- "-$asan_pid" 2>/dev/null || true; fi; kill "$javac_pid" 2>/dev/null || true
      rm -rf "$javac_dir" ${asan_state:+"$asan_state"} ${asan_tmp:+"$asan_tmp"}; testing/pg-server.sh stop' EXIT
trap 'exit 130' INT TERM
status=0

asan_log="$asan.build.log"
asan_test_log="$asan.test.log"
# The sanitizer tree's build, then its unit tests, in the background. The
# build runs at the lowest priority, taking only what the main tree's tests
# leave idle. The tests run at the usual priority: a test starved by the
# main tree's ones could reach its time limit. They run side by side with
# the main tree's tests (nothing of theirs meets: another build tree,
# another temporary folder, no database server), filling the time those
# spend waiting, where they used to wait for them to end. Other labels than
# unit there would meet the main tree's tests on the database server and
# the windows' display: those wait until the main tree's tests have ended
# (the file main-done). Each step leaves its exit status in a file, read
# once the job has ended.
sanitizer_job() {
  nice -n 19 bash -c build_sanitizer_tree >"$asan_log" 2>&1
  echo $? >"$asan_state/build"
  if [ "$(cat "$asan_state/build")" -ne 0 ]; then return; fi
  if [ "$labels" != unit ]; then
    while [ ! -e "$asan_state/main-done" ]; do sleep 2; done
  fi
  local n
  n=$(test_jobs)
  echo "== tests labelled '$labels' under AddressSanitizer and UndefinedBehaviorSanitizer, $n at a time" >"$asan_test_log"
  TMPDIR=$asan_tmp ctest --test-dir "$asan" --output-on-failure -j "$n" -L "$labels" >>"$asan_test_log" 2>&1
  echo $? >"$asan_state/tests"
}
if [ "$sanitize" = 0 ]; then
  echo "== sanitizer tree left out (KIV_SANITIZE_RUN=0)"
else
  echo "== building the sanitizer tree ($asan) in the background, log in $asan_log; its tests then start there, log in $asan_test_log"
  asan_state=$(mktemp -d)
  asan_tmp=$(mktemp -d)
  # In a process group of its own, so that an interrupted run ends it whole.
  export root asan jobs labels asan_log asan_test_log asan_state asan_tmp
  export -f configure_and_build build_sanitizer_tree test_jobs sanitizer_job
  setsid bash -c sanitizer_job </dev/null >/dev/null 2>&1 &
  asan_pid=$!
fi

# Runs ctest with a temporary folder of its own; a test that leaves a file or
# folder there fails the run, named by what it left. Each test process works
# in a folder of its own there (kiv-test-<program>.XXXXXX), removed at its
# end, whole when it was killed: what it left shows beneath that folder.
# The failures are gathered in $failures as well and printed again as the
# run's last lines, where a log cut to its tail still shows them.
failures=$(mktemp)
run_tests() {
  local tmp log rc=0
  tmp=$(mktemp -d)
  log=$(mktemp)
  TMPDIR=$tmp ctest "$@" 2>&1 | tee "$log" || rc=$?
  judge_tests "$tmp" "$log" "$rc"
  rm -f "$log"
}

# Judges one ctest run from its temporary folder (which it removes), its
# output and its exit status.
judge_tests() {
  local tmp=$1 log=$2 rc=$3 left
  if [ "$rc" -ne 0 ]; then
    status=$rc
    # Each failed test's verdict line and the last lines of its output
    # (CTest prints a failed test's output whole, right after its verdict;
    # only its last 40 lines are kept here).
    awk 'function flush() { if (keep) { for (i = (n > 40 ? n - 39 : 1); i <= n; i++) print "   " buf[i] } keep = 0; n = 0 }
         /^ *(Start +[0-9]+:|[0-9]+\/[0-9]+ Test +#)/ || /The following tests FAILED/ { flush() }
         /Test +#/ && /\*\*\*|Not Run/ && !/\*\*\*Skipped/ { keep = 1; print "-- " $0; next }
         /The following tests FAILED/ { tail = 1 }
         tail { print; next }
         keep { buf[++n] = $0 }
         END { flush() }' "$log" >>"$failures"
  fi
  left=$(cd "$tmp" && find . -mindepth 1 -maxdepth 2 | sed 's|^\./||' | sort)
  if [ -n "$left" ]; then
    echo "== tests left these in the temporary folder:"
    echo "$left" | sed 's/^/  /'
    { echo "-- tests left these in the temporary folder:"; echo "$left" | sed 's/^/  /'; } >>"$failures"
    status=1
  fi
  rm -rf "$tmp"
}

echo "== $main_test_jobs tests at a time"
run_tests --test-dir "$build" --output-on-failure -j "$main_test_jobs"
if [ -n "$asan_state" ]; then touch "$asan_state/main-done"; fi

if [ -n "$asan_pid" ]; then
  wait "$asan_pid" || true
  asan_pid=
  echo "== sanitizer tree's build ($asan_log)"
  cat "$asan_log"
  if [ "$(cat "$asan_state/build" 2>/dev/null)" != 0 ]; then
    echo "== the sanitizer tree's build FAILED"
    { echo "-- the sanitizer tree's build failed; the end of its log:"; tail -n 40 "$asan_log"; } >>"$failures"
    status=1
    rm -rf "$asan_tmp"
  else
    cat "$asan_test_log"
    judge_tests "$asan_tmp" "$asan_test_log" "$(cat "$asan_state/tests" 2>/dev/null || echo 1)"
  fi
  rm -rf "$asan_state"
fi

took=$((SECONDS - started))
budget=$((${KIV_TIME_BUDGET:-30} * 60))
if [ "$took" -gt "$budget" ]; then echo "== the run took ${took}s, more than its ${budget}s budget"; fi
if [ -s "$failures" ]; then
  echo "== what failed, again"
  cat "$failures"
fi
rm -f "$failures"
if [ "$status" -eq 0 ]; then echo "== all tests passed in ${took}s"; else echo "== tests FAILED in ${took}s"; fi
exit "$status"
