#!/usr/bin/env python3
"""Tests of scripts/check-abi.py on a small installed tree of its own.

The tree holds one public header and the two runtime libraries as empty
libraries whose SONAMEs carry an ABI number. A change to a class's layout
must fail the check while the number stays, and must be refused as a mere
refresh; after a bump the check asks for a refresh and then passes. A class
that is only added asks for a refresh and no bump.

    check_abi_test.py [--cxx COMPILER]
"""
import argparse
import os
import subprocess
import sys
import tempfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-abi.py")

HEADER = """#pragma once
class Notifier {
public:
  virtual ~Notifier();
  virtual void notify();
  int observers_ = 0;
};
class Statement : public Notifier {
public:
  %(statement)s
  long rows_ = 0;
};
enum class Kind : short { text = 1, number = %(number)s };
%(extra)s
"""


class Tree:
    def __init__(self, root, cxx):
        self.root, self.cxx = root, cxx
        self.stage = os.path.join(root, "stage")
        self.description = os.path.join(root, "layout.txt")

    def install(self, numbers, statement="", number=2, extra=""):
        """Writes the public header and the libraries with these ABI numbers."""
        include = os.path.join(self.stage, "include", "kiv", "ida")
        lib = os.path.join(self.stage, "lib")
        os.makedirs(include, exist_ok=True)
        os.makedirs(lib, exist_ok=True)
        with open(os.path.join(include, "idastmt.hpp"), "w", encoding="utf-8") as out:
            out.write(HEADER % {"statement": statement, "number": number, "extra": extra})
        for library, number in zip(("zoracl10", "trellis"), numbers):
            versioned = f"{library}.so.{number}"
            subprocess.run([self.cxx, "-shared", "-fPIC", "-x", "c++", "/dev/null", f"-Wl,-soname,{versioned}",
                            "-o", os.path.join(lib, versioned)], check=True)
            link = os.path.join(lib, library + ".so")
            if os.path.lexists(link):
                os.remove(link)
            os.symlink(versioned, link)

    def run(self, *options):
        run = subprocess.run([sys.executable, SCRIPT, "--stage", self.stage, "--cxx", self.cxx, "--description",
                              self.description, *options], capture_output=True, text=True)
        return run.returncode, run.stdout + run.stderr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cxx", default=os.environ.get("CXX", "c++"))
    args = parser.parse_args()
    failures = []

    def expect(result, status, words, what):
        code, output = result
        if code != status or any(word not in output for word in words):
            failures.append(f"{what}: exit {code}, wanted {status} and {words}:\n{output}")

    with tempfile.TemporaryDirectory(prefix="kivabi") as root:
        tree = Tree(root, args.cxx)
        tree.install((1, 1))
        expect(tree.run(), 1, ["is missing", "--refresh"], "no description")
        expect(tree.run("--refresh"), 0, ["ABI number 1"], "first refresh")
        expect(tree.run(), 0, ["keep the layout of ABI number 1"], "unchanged tree")

        # Changes that move what a program built against number 1 reads.
        breaking = [
            ("a member before another", {"statement": "bool locked_ = false;"}, "Statement"),
            ("a virtual function", {"statement": "virtual void cancel();"}, "Statement"),
            ("an enumerator's value", {"number": 3}, "Kind"),
        ]
        for what, change, name in breaking:
            tree.install((1, 1), **change)
            expect(tree.run(), 1, [name, "Bump KIV_RUNTIME_ABI"], what + " under the same number")
            expect(tree.run("--refresh"), 1, [name, "bump"], what + " refreshed without a bump")

        # The same change after the bump: the description must follow.
        tree.install((2, 2), statement="bool locked_ = false;")
        expect(tree.run(), 1, ["ABI number 2, the description 1", "refresh"], "a bump without a refresh")
        expect(tree.run("--refresh"), 0, ["ABI number 2"], "refresh after a bump")
        expect(tree.run(), 0, ["ABI number 2"], "bumped and refreshed")

        # A class only added changes nothing a built program reads.
        tree.install((2, 2), statement="bool locked_ = false;", extra="struct Cursor { int row = 0; };")
        expect(tree.run(), 1, ["added (Cursor)", "the number stays"], "an added class")
        expect(tree.run("--refresh"), 0, ["ABI number 2"], "refresh of an added class")

        tree.install((2, 3), statement="bool locked_ = false;", extra="struct Cursor { int row = 0; };")
        expect(tree.run(), 1, ["different ABI numbers", "zoracl10.so.2", "trellis.so.3"], "libraries that disagree")

    for failure in failures:
        print("FAIL:", failure)
    print(f"check_abi_test: {len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
