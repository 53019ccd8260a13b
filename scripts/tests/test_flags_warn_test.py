#!/usr/bin/env python3
"""Checks that the flags the build compiles the tests' own code with still
find what the optimiser's analysis warns of.

The main tree compiles the tests with a light optimisation level and a few
analysis passes turned back on, rather than the build's own -O2: the
warnings below come from the middle end's analysis, not from the machine
code passes that are left out. This compiles one small file of planted
faults with the flags the build gave the tests' own objects (read from the
tree's compile_commands.json, without -Werror) and fails unless each fault
is reported on its line with its warning. The address of a local returned
through a local pointer (return-local-addr) is not among them: -Og does not
see it, while the optimised libraries and programs still do.

    test_flags_warn_test.py --build BUILD_DIR
"""
import argparse
import json
import os
import shlex
import subprocess
import sys
import tempfile

# Each planted fault ends its line with "// W:<warning>", the option the
# compiler must name on that line (one of them where "|" parts several: the
# overflow is seen by one analysis or the other, by the optimisation level).
PROBE = r"""#include <cstdlib>
#include <cstring>

int maybeUninitialized(int n) {
  int v;
  if (n > 3) v = n;
  return v + 1;  // W:maybe-uninitialized
}

int useAfterFree() {
  int* p = static_cast<int*>(std::malloc(sizeof(int)));
  *p = 1;
  std::free(p);
  return *p;  // W:use-after-free
}

void mismatchedDelete() {
  int* p = new int[4];
  delete p;  // W:mismatched-new-delete
}

void overflowKept(char* out) {
  char small[4];
  std::strcpy(small, "too long for it");  // W:stringop-overflow|array-bounds
  std::strcpy(out, small);
}

void truncated(char* out, const char* s) {
  std::strncpy(out, s, std::strlen(s));  // W:stringop-truncation
}

int pastTheEnd() {
  int a[4] = {1, 2, 3, 4};
  int sum = 0;
  for (int i = 0; i <= 4; ++i) sum += a[i];  // W:aggressive-loop-optimizations
  return sum;
}
"""

SKIPPED = ("-o", "-MT", "-MF", "-include")
DROPPED = ("-c", "-MD", "-Werror", "-Winvalid-pch")


def test_flags(build):
    """(compiler, flags) of the compile of the tests' precompiled-header
    program's own source: it has every test program's own options."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as listing:
        entries = json.load(listing)
    for entry in entries:
        words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        if "kiv_gtest_pch.dir" not in " ".join(words) or os.path.basename(entry["file"]).startswith("cmake_pch"):
            continue
        kept, skip = [], False
        for word in words[1:]:
            if skip:
                skip = False
            elif word in SKIPPED:
                skip = True
            elif not (word in DROPPED or word.endswith(entry["file"]) or word.startswith("-fpch")):
                kept.append(word)
        return words[0], kept
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    args = parser.parse_args()
    found = test_flags(args.build)
    if found is None:
        print(f"FAIL: {args.build} compiled no test program's own source")
        return 1
    compiler, flags = found
    with tempfile.TemporaryDirectory(prefix="kivwarn") as folder:
        source = os.path.join(folder, "probe.cpp")
        with open(source, "w", encoding="utf-8") as out:
            out.write(PROBE)
        run = subprocess.run([compiler, *flags, "-c", "-o", os.devnull, source], capture_output=True, text=True)
    said = run.stderr.splitlines()
    failures = []
    for number, line in enumerate(PROBE.splitlines(), start=1):
        if "// W:" not in line:
            continue
        warnings = ["[-W" + name for name in line.split("// W:")[1].split("|")]
        if not any(f"probe.cpp:{number}:" in text and any(w in text for w in warnings) for text in said):
            failures.append(f"line {number}: none of {', '.join(w + ']' for w in warnings)}"
                            f" ({line.split('//')[0].strip()})")
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        print("flags:", " ".join(flags))
        print(run.stderr)
        return 1
    print("the tests' flags report every planted fault")
    return 0


if __name__ == "__main__":
    sys.exit(main())
