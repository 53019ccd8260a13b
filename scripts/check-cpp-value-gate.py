#!/usr/bin/env python3
"""Checks that every value the C++ classes send or read passes the runtime's gate.

A value goes to the server through one binder, the runtime attribute's
(IDAAttribute binding its value, on the statements' roads: columns, keys,
predefined queries, user methods and call inputs), and comes back through
one reader, the query statement's (columns, call outputs, returned rows):
the rules of scale, money, types and casts live there. This check reads
the runtime's sources and the C++ template set and fails, naming file and
line, where a parameter is bound or a value read anywhere else:

- the client entry points that bind or read a value (SQLBindParameter,
  SQLBindCol, SQLGetData, SQLPutData, SQLParamData, SQLSetParam,
  SQLBindParam) are called only by the client layer that wraps them;
- that layer's binding and reading calls (bindParameter, bindColumn,
  getData, putData) appear only in the gate's own files;
- a template binds and reads only through the statement's whole-object
  calls (bindParametersUsing, fetchInto), never a single value.

    check-cpp-value-gate.py [ROOT]
"""
import os
import re
import sys

# Where the client entry points are loaded and wrapped: the statement
# handle's own calls, which nothing but the gate calls in turn.
CLIENT_LAYER = {
    "runtime/ida/idasql.hpp",
    "runtime/ida/idasqlfn.cpp",
    "runtime/ida/idasqlstm.cpp",
}

# The gate, by file, with what each holds of it.
GATE = {
    "runtime/ida/idaattr.hpp": "the attribute's binder",
    "runtime/ida/idaattr.cpp": "the attribute's binder: every value's own C and SQL type, its checks",
    "runtime/ida/idastmt.hpp": "the statements' binder and reader",
    "runtime/ida/idastmt.cpp": "the statements' binder and reader: parameters, columns, outputs",
    "runtime/ida/idacall.cpp": "the statement's call road: its inputs through the attribute's binder, cast",
    # The client layer asks the server which of a statement's parameters are
    # zoned before it runs; it reads the numbers of its own question.
    "runtime/ida/idazoned.cpp": "the client layer's own question about a statement's parameters",
    # A locator binds the server's handle it holds and the texts of the
    # large-object functions it runs, on the Skarn client alone.
    "runtime/ida/idaloctr.hpp": "the locators' own handles",
    "runtime/ida/idaloctr.cpp": "the locators' own handles",
}

ENTRY_POINTS = re.compile(
    r"\b(?:pfn)?SQL(?:BindParameter|BindCol|GetData|PutData|ParamData|SetParam|BindParam)\b")
CLIENT_CALLS = re.compile(r"\b(?:bindParameter|bindColumn|getData|putData)\s*\(")
TEMPLATE_CALLS = re.compile(
    r"\b(?:bindParameter|bindColumn|getData|putData|bindParametersUsingModifiedOf|setAsParameter)\s*\(|"
    r"\bSQL(?:BindParameter|BindCol|GetData|PutData|ParamData|SetParam|BindParam)\b|\bsqlStatement\s*\(")


def code_of(line, in_comment):
    """The line without its comments (// and /* */), and whether a block
    comment runs on past it."""
    out = []
    at = 0
    while at < len(line):
        if in_comment:
            end = line.find("*/", at)
            if end < 0:
                return "".join(out), True
            at = end + 2
            in_comment = False
            continue
        if line.startswith("//", at):
            break
        if line.startswith("/*", at):
            in_comment = True
            at += 2
            continue
        if line[at] == '"':
            # A string literal: kept, so that text written into generated
            # code counts, but a comment marker inside it does not.
            end = at + 1
            while end < len(line) and line[end] != '"':
                end += 2 if line[end] == "\\" else 1
            out.append(line[at:end + 1])
            at = end + 1
            continue
        out.append(line[at])
        at += 1
    return "".join(out), in_comment


def runtime_sources(root):
    base = os.path.join(root, "runtime")
    for folder, dirs, files in os.walk(base):
        dirs[:] = sorted(d for d in dirs if d != "tests" and d != "abi")
        for name in sorted(files):
            if name.endswith((".cpp", ".hpp", ".h", ".c")):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def template_files(root):
    base = os.path.join(root, "templates", "cpp")
    for folder, dirs, files in os.walk(base):
        dirs[:] = sorted(d for d in dirs if d != "tests")
        for name in sorted(files):
            if name in ("CMakeLists.txt", "README.md"):
                continue
            yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def check_runtime(root, rel):
    faults = []
    in_comment = False
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            code, in_comment = code_of(line, in_comment)
            if rel not in CLIENT_LAYER and ENTRY_POINTS.search(code):
                faults.append(f"{rel}:{number}: calls a client entry point that binds or reads a value "
                              f"outside the client layer: {line.strip()}")
            elif rel not in CLIENT_LAYER and rel not in GATE and CLIENT_CALLS.search(code):
                faults.append(f"{rel}:{number}: binds or reads a value outside the runtime's binder and "
                              f"reader (IDAAttribute, IDAStatement): {line.strip()}")
    return faults


def check_template(root, rel):
    faults = []
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            # A template's own comments start with "--"; what it writes is
            # the text between /* and */, and its calls beside it.
            if line.lstrip().startswith("--"):
                continue
            if TEMPLATE_CALLS.search(line):
                faults.append(f"{rel}:{number}: generated code binds or reads a single value around the "
                              f"statement's bindParametersUsing and fetchInto: {line.strip()}")
    return faults


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    faults = []
    for rel in runtime_sources(root):
        faults += check_runtime(root, rel)
    for rel in template_files(root):
        faults += check_template(root, rel)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} value(s) bound or read around the gate", file=sys.stderr)
        return 1
    print("every value is bound and read through the runtime's gate")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
