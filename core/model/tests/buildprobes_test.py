#!/usr/bin/env python3
"""Tests of the build's probes of its own tools, on a machine set up
otherwise than the one that wrote them.

compilerwords.py reads which declarations the compiler refuses from its
messages. It is run with a compiler that speaks German unless the locale
is C (a wrapper of the real one that translates its messages as gettext
would: LANGUAGE first, then LC_ALL, LC_MESSAGES and LANG, none of them in
the C locale), under a German environment, and must write the very words
that the build wrote with the real compiler.

cmaketargets.py asks CMake for the target names its generators keep. It
is run with a PATH that holds no make, as on a machine that builds with
Ninja alone, and must write its list.

    buildprobes_test.py --cxx CXX --std STD --words BUILT_WORDS --cmake CMAKE --ninja NINJA
"""
import argparse
import os
import stat
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
MODEL = os.path.join(HERE, "..")

# The compiler, speaking German where its environment asks for it.
GERMAN = """#!{python}
import os, subprocess, sys
def wanted():
    for name in ("LC_ALL", "LC_MESSAGES", "LANG"):
        if os.environ.get(name):
            if os.environ[name] in ("C", "POSIX"):
                return ""
            break
    return os.environ.get("LANGUAGE") or os.environ.get("LC_ALL") or os.environ.get("LANG") or ""
run = subprocess.run([{cxx!r}, *sys.argv[1:]], stderr=subprocess.PIPE, text=True)
text = run.stderr
if wanted().startswith("de"):
    for english, german in ((": error:", ": Fehler:"), (": warning:", ": Warnung:"), (": note:", ": Anmerkung:")):
        text = text.replace(english, german)
sys.stderr.write(text)
sys.exit(run.returncode)
"""


def executable(path, text):
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cxx", required=True)
    parser.add_argument("--std", required=True)
    parser.add_argument("--words", required=True, help="the compiler's words as the build wrote them")
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--ninja", required=True)
    args = parser.parse_args()
    failures = []
    with tempfile.TemporaryDirectory(prefix="kivprobes") as work:
        german = os.path.join(work, "g++-de")
        executable(german, GERMAN.format(python=sys.executable, cxx=os.path.realpath(args.cxx)))
        environment = dict(os.environ, LANGUAGE="de_DE:de", LANG="de_DE.UTF-8")
        environment.pop("LC_ALL", None)
        said = subprocess.run([german, "-x", "c++", "-fsyntax-only", "-"], input="int class;\n", capture_output=True,
                              text=True, env=environment).stderr
        if ": Fehler:" not in said:
            failures.append("the wrapper does not speak German:\n" + said)
        words = os.path.join(work, "compilerwords.cpp")
        run = subprocess.run([sys.executable, os.path.join(MODEL, "compilerwords.py"), "--cxx", german, "--std", args.std,
                              "--output", words], capture_output=True, text=True, env=environment)
        with open(args.words, encoding="utf-8") as built:
            expected = built.read()
        if run.returncode != 0 or not os.path.isfile(words):
            failures.append(f"compilerwords.py fails with a compiler that speaks German ({run.returncode}):\n"
                            + run.stdout + run.stderr)
        else:
            with open(words, encoding="utf-8") as written:
                if written.read() != expected:
                    failures.append("compilerwords.py found other words with a compiler that speaks German")

        # A PATH with ninja and no make.
        tools = os.path.join(work, "bin")
        os.makedirs(tools)
        os.symlink(os.path.realpath(args.ninja), os.path.join(tools, "ninja"))
        targets = os.path.join(work, "cmaketargets.cpp")
        run = subprocess.run([sys.executable, os.path.join(MODEL, "cmaketargets.py"), "--cmake",
                              os.path.realpath(args.cmake), "--ninja", os.path.join(tools, "ninja"), "--output", targets],
                             capture_output=True, text=True, env=dict(os.environ, PATH=tools))
        if run.returncode != 0 or not os.path.isfile(targets):
            failures.append(f"cmaketargets.py fails without make ({run.returncode}):\n" + run.stdout + run.stderr)
        else:
            with open(targets, encoding="utf-8") as written:
                if '"CLEAN",' not in written.read():
                    failures.append("cmaketargets.py wrote no reserved name without make")
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("the build's probes answer alike in German and without make")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
