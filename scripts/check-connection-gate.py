#!/usr/bin/env python3
"""Checks that every database connection of the product goes through the
runtime's connection road.

The road is IDASQLConnection (runtime/ida/idasqlenv.cpp): it alone calls
the client's connect entries, and it alone writes and reads connection
strings, so that a data source name, a user name and a password reach the
driver as values of their own and never as text the driver parses for
attributes. Everywhere else in the product this check fails on

  - a call of SQLConnect, SQLDriverConnect or SQLBrowseConnect (a client
    library's own definition of the entry, "SQL_API SQLConnect(", is no
    call),
  - a use of the runtime's pointers to those entries (pfnSQLConnect ...),
  - a string naming one of those entries (a look-up by name), and
  - a string holding a connection string's key "UID=", "PWD=" or "DSN="
    (in any case).

Comments are not read. Tests, test support, benchmarks, fuzz targets and
the scriptable fake client (test doubles) are not checked. Only sources
that git tracks are read (outside a git checkout every source file,
build*, out and work apart).

Exits 1 and lists each offence as file:line: what, 0 when there is none.

    scripts/check-connection-gate.py [SOURCE_ROOT]
"""
import argparse
import os
import re
import sys

from sourcetext import blank_comments, tracked_files

# The connection road, and the files that declare and bind its entries.
ROAD = {
    "runtime/ida/idasqlenv.cpp",
    "runtime/ida/idasqlfn.cpp",
    "runtime/ida/idasql.hpp",
}

SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".cxx", ".h", ".hpp", ".java", ".vbf")

# Folders whose files are tests, their support or benchmarks, wherever
# they sit, and the test doubles.
ASIDE_FOLDERS = {"tests", "testing", "bench", "fuzz"}
ASIDE_FILES = {"platform/clients/fakecli.cpp", "platform/clients/fakecli.h"}

ENTRY = r"SQL(?:Driver|Browse)?Connect[AW]?"
CALL = re.compile(r"(?<!\w)(" + ENTRY + r")\s*\(")
DEFINITION = re.compile(r"SQL_API\s+$")
POINTER = re.compile(r"\bpfn(" + ENTRY + r")\b")
STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
NAMED_ENTRY = re.compile(r"^" + ENTRY + r"$")
KEY = re.compile(r"\b(UID|PWD|DSN)=", re.IGNORECASE)


def is_checked(path):
    if not path.endswith(SOURCE_SUFFIXES) or path in ROAD or path in ASIDE_FILES:
        return False
    return not any(part in ASIDE_FOLDERS for part in path.split("/")[:-1])


def without_comments(text):
    """The text with every comment blanked (line ends kept), strings and
    character literals left as they are."""
    return blank_comments(text, blank_strings=False)


def offences_in(path, text):
    found = []
    for number, line in enumerate(without_comments(text).split("\n"), start=1):
        for match in CALL.finditer(line):
            if not DEFINITION.search(line[:match.start()]):
                found.append((path, number, "calls %s outside the connection road" % match.group(1)))
        for match in POINTER.finditer(line):
            found.append((path, number, "uses the entry pointer pfn%s outside the connection road" % match.group(1)))
        for match in STRING.finditer(line):
            value = match.group(1)
            if NAMED_ENTRY.match(value):
                found.append((path, number, "looks up %s by name outside the connection road" % value))
            key = KEY.search(value)
            if key:
                found.append((path, number, 'builds a connection string ("%s=") outside the connection road'
                              % key.group(1)))
    return found


def main():
    parser = argparse.ArgumentParser(description="Checks that connections go through the connection road.")
    parser.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    root = os.path.abspath(parser.parse_args().root)
    offences = []
    for path in sorted(tracked_files(root)):
        if not is_checked(path):
            continue
        try:
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
                text = source.read()
        except OSError:
            continue
        offences.extend(offences_in(path, text))
    for path, number, what in offences:
        print("%s:%d: %s" % (path, number, what))
    if offences:
        print("%d connection(s) around the connection road (runtime/ida/idasqlenv.cpp)" % len(offences))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
