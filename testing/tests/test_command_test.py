#!/usr/bin/env python3
"""Tests of the test command's order and verdicts (scripts/test-all.sh).

The command runs in a scratch copy of the tree whose tools are stand-ins:
cmake, ctest, the database server's script and the compile server only say
what they were asked and end as each case tells them. The sanitizer tree's
unit tests must start while the main tree's tests still run, and its other
labels only after them; what the sanitizer tree's run does wrong (a failed
test, a file left in the temporary folder, a failed build) must still fail
the command and be named in its last lines.

    test_command_test.py --source SOURCE_DIR
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

# The main tree's ctest waits a while for the sanitizer tree's to start and
# says whether it did; the sanitizer tree's ctest marks its start and does
# what the case asks.
CTEST = r"""#!/bin/sh
case "$*" in
  *-asan*)
    touch "$KIV_FAKE_MARKS/asan-started"
    [ -n "$FAKE_ASAN_LEAVE" ] && touch "$TMPDIR/left-by-a-sanitized-test"
    if [ -n "$FAKE_ASAN_FAIL" ]; then
      echo "1/1 Test #1: unit.Planted ....***Failed  0.1 sec"
      echo "planted failure output"
      echo "The following tests FAILED:"
      echo "	  1 - unit.Planted (Failed)"
      exit 8
    fi
    echo "100% tests passed"; exit 0;;
  *)
    i=0
    while [ ! -e "$KIV_FAKE_MARKS/asan-started" ] && [ $i -lt "$FAKE_MAIN_WAIT" ]; do sleep 0.2; i=$((i + 1)); done
    if [ -e "$KIV_FAKE_MARKS/asan-started" ]; then echo "sanitized tests ran beside"; else echo "sanitized tests not beside"; fi
    exit 0;;
esac
"""
CMAKE = r"""#!/bin/sh
case "$*" in
  *--build*-asan*|*-asan*--build*)
    if [ -n "$FAKE_ASAN_BUILD_FAIL" ]; then echo "planted build failure"; exit 1; fi;;
esac
exit 0
"""
PG_SERVER = '#!/bin/sh\n[ "$1" = start ] && echo "export KIV_PG_BIN=/nonexistent"\nexit 0\n'
JAVAC_SERVER = "#!/bin/sh\nexec sleep 600\n"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)
    os.chmod(path, 0o755)


def run(source, scratch, env):
    root = os.path.join(scratch, "root")
    shutil.rmtree(root, ignore_errors=True)
    marks = os.path.join(scratch, "marks")
    shutil.rmtree(marks, ignore_errors=True)
    os.makedirs(marks)
    write(os.path.join(root, "scripts", "test-all.sh"), open(os.path.join(source, "scripts", "test-all.sh")).read())
    write(os.path.join(root, "scripts", "install-deps.sh"), "#!/bin/sh\nexit 0\n")
    write(os.path.join(root, "testing", "pg-server.sh"), PG_SERVER)
    write(os.path.join(root, "build", "test-java", "javac-server"), JAVAC_SERVER)
    tools = os.path.join(scratch, "bin")
    write(os.path.join(tools, "ctest"), CTEST)
    write(os.path.join(tools, "cmake"), CMAKE)
    full = dict(os.environ, PATH=tools + os.pathsep + os.environ["PATH"], KIV_FAKE_MARKS=marks,
                KIV_TEST_JOBS="2", TMPDIR=os.path.join(scratch, "tmp"), FAKE_MAIN_WAIT="150")
    for name in ("KIV_SANITIZE_LABELS", "KIV_SANITIZE_RUN", "KIV_BUILD_DIR"):
        full.pop(name, None)
    full.update(env)
    os.makedirs(full["TMPDIR"], exist_ok=True)
    done = subprocess.run(["bash", os.path.join(root, "scripts", "test-all.sh")], env=full, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, timeout=120)
    return done.returncode, done.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    args = parser.parse_args()
    failures = []
    # (what the case is, its environment, whether the command passes, texts
    # its output must hold)
    cases = [
        ("unit tests beside the main tree's", {}, True, ["sanitized tests ran beside", "all tests passed"]),
        ("other labels after the main tree's", {"KIV_SANITIZE_LABELS": ".", "FAKE_MAIN_WAIT": "10"}, True,
         ["sanitized tests not beside", "all tests passed"]),
        ("a failed sanitized test", {"FAKE_ASAN_FAIL": "1"}, False,
         ["== what failed, again\n-- 1/1 Test #1: unit.Planted", "planted failure output", "tests FAILED"]),
        ("a file left by a sanitized test", {"FAKE_ASAN_LEAVE": "1"}, False,
         ["== what failed, again\n-- tests left these in the temporary folder:\n  left-by-a-sanitized-test"]),
        ("a failed sanitizer build", {"FAKE_ASAN_BUILD_FAIL": "1", "FAKE_MAIN_WAIT": "10"}, False,
         ["the sanitizer tree's build failed; the end of its log:\nplanted build failure"]),
    ]
    with tempfile.TemporaryDirectory(prefix="kiv-test-command-") as scratch:
        for name, env, passes, texts in cases:
            status, output = run(args.source, scratch, env)
            if (status == 0) != passes:
                failures.append(f"{name}: exit status {status}\n{output}")
            for text in texts:
                if text not in output:
                    failures.append(f"{name}: no {text!r} in\n{output}")
            left = os.listdir(os.path.join(scratch, "tmp"))
            if left:
                failures.append(f"{name}: the command left {left} in the temporary folder")
    for failure in failures:
        print("FAIL", failure)
    print(f"{len(cases)} cases, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
