#!/usr/bin/env python3
"""Tests of scripts/check-cpp-value-gate.py on copies of the tree's runtime
and C++ templates.

The copy as it stands passes. Each bypass is then planted in a fresh copy,
and the check must fail naming the file and line it stands on: a value
bound on the statement handle by a runtime file outside the gate, a client
entry point called by a gate file above the client layer, and a generated
statement that binds one value itself. A mention of the same calls in a
comment passes.

    check_cpp_value_gate_test.py [ROOT]
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "check-cpp-value-gate.py")


def copy_tree(root, into):
    shutil.copytree(os.path.join(root, "runtime"), os.path.join(into, "runtime"))
    shutil.copytree(os.path.join(root, "templates", "cpp"), os.path.join(into, "templates", "cpp"))


def append(root, rel, text):
    path = os.path.join(root, rel)
    with open(path, encoding="utf-8") as source:
        lines = source.read().count("\n")
    with open(path, "a", encoding="utf-8") as out:
        out.write(text)
    return lines + 1


def check(root):
    run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def main(argv):
    tree = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(HERE, "..", ".."))
    failures = []
    bypasses = [
        ("runtime/ida/idaquery.cpp",
         "void plantedBypass(IDAQueryStatement& s, long* v, IDABase::Indicator& i) {\n"
         "  s.sqlStatement()->bindParameter(1, IDABase::KIV_PARAM_INPUT, IDABase::KIV_C_LONG,\n"
         "                                  IDABase::KIV_INTEGER, 0, 0, v, 0, i);\n}\n"),
        ("runtime/ida/idarset.cpp",
         "IString plantedRead(IDASQLStatement& s) { return s.getData(1, IDABase::KIV_C_CHAR, 0); }\n"),
        ("runtime/ida/idacall.cpp",
         "void plantedEntry(IDASQLStatement& s) { (void)s.functions()->pfnSQLGetData; }\n"),
        ("templates/cpp/ardb.cpp",
         "planted(v) {\n  /*  statement.bindParameter(value, 1);*/ endl\n}\n"),
    ]
    with tempfile.TemporaryDirectory(prefix="kivgate") as root:
        copy_tree(tree, root)
        code, said = check(root)
        if code != 0:
            failures.append(f"the tree as it stands fails the check: {said}")
        # Comments that name the calls are no bypass.
        append(root, "runtime/ida/idaquery.cpp",
               "// A value is never bound here with bindParameter( or read with getData(.\n"
               "/* SQLBindParameter is the client layer's alone. */\n")
        append(root, "templates/cpp/ardb.cpp", "-- statement.bindParameter(value, 1) would bypass the gate\n")
        code, said = check(root)
        if code != 0:
            failures.append(f"comments naming the calls fail the check: {said}")
    for rel, text in bypasses:
        with tempfile.TemporaryDirectory(prefix="kivgate") as root:
            copy_tree(tree, root)
            line = append(root, rel, text)
            code, said = check(root)
            if code == 0:
                failures.append(f"a bypass planted in {rel} passes the check")
            elif f"{rel}:{line}:" not in said and f"{rel}:{line + 1}:" not in said:
                failures.append(f"the bypass planted in {rel} at line {line} is not named: {said}")
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("the gate check finds every planted bypass")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
