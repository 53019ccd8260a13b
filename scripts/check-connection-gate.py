#!/usr/bin/env python3
"""Checks that every database connection of the product goes through the
runtime's connection road.

The road is runtime/ida/idaconnect.cpp (IDASQLConnection's connect,
driverConnect and driverConnectWith): it alone calls the client's connect
entries, and it alone writes and reads connection strings, so that a data
source name, a user name and a password reach the driver as values of
their own and never as text the driver parses for attributes. The loader
that finds the client's entries by name (runtime/ida/idasqlfn.cpp) may name
them. Both are compiled on their own, so only their objects are exempt.

With a build tree (--build), each object of the product outside those two
fails where it
  - asks the linker for a connect entry of a client library (SQLConnect,
    SQLDriverConnect, SQLBrowseConnect, narrow or wide: a call, or its
    address taken),
  - looks an entry up by name: holds a string constant naming a connect
    entry and asks for a look-up by name (dlsym, dlvsym, the module's
    procAddress, the runtime function table's getFunction); a list of
    names that looks nothing up is no connection,
  - holds a string constant that writes a connection string's key: UID,
    PWD, DSN, DRIVER, FILEDSN, SERVERNAME, SERVER, USERNAME, USER, PASSWORD,
    DATABASE followed by "=" (in any case, at the start of the text or
    after ";" or "{"), or one of the short keys UID, PWD, DSN, FILEDSN
    alone, kept apart to have "=" put after it. A word such as "Database"
    or "Password" alone is a label, not counted,
  - hands the datastore's setConnectString or setConnectionString a text
    that is not a string constant (traced in its code, objdump): a text
    put together at run time, of pieces too short to read as a key
    ("U" + "ID=" + user), is a connection string written outside the
    road. The datastore's own sources (DATASTORE_TEXTS) keep the string
    their caller gave and add their own clauses to it.
The build cannot see which member of the runtime's function table a
function reads (functions()->pfnSQLConnect is an offset, no symbol), nor a
short text the compiler writes into the code as a number ("PWD" put into a
string), nor sources it did not compile: the text of every tracked source
is read for a use of the entry pointers and for string literals holding a
key as above, and the sources no object of the build was compiled from for
the rest. Without a build tree every tracked
source is read as text: a call of a connect entry, a use of its pointer, a
string naming one, a string holding "UID=", "PWD=" or "DSN=".

Comments are not read. Tests, test support, benchmarks, fuzz targets and
the scriptable fake client (test doubles) are not checked, nor the client
libraries' own definitions of the entries (platform/clients).

Exits 1 and lists each offence as file[:line]: what, 0 when there is none.

    scripts/check-connection-gate.py [--build BUILD_DIR] [SOURCE_ROOT]
"""
import argparse
import os
import re
import sys

from builtobjects import BuiltObjects, batched_gate_sources, disassembly, is_test_path, looked_up_names, strings_of
from sourcetext import blank_comments, tracked_files

# The connection road, and the files that declare and bind its entries.
ROAD = {
    "runtime/ida/idaconnect.cpp",
    "runtime/ida/idasqlfn.cpp",
    "runtime/ida/idasql.hpp",
}
# The objects exempt from the build's rule: the road and the loader.
ROAD_OBJECTS = {"runtime/ida/idaconnect.cpp", "runtime/ida/idasqlfn.cpp"}
# The client libraries define the entries and forward them to the driver
# manager by name.
CLIENT_LIBRARIES = "platform/clients/"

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


ENTRY_SYMBOL = re.compile(r"^" + ENTRY + r"$")
LOOK_UPS = re.compile(r"^(?:dlsym|dlvsym|IDynamicLinkLibrary::procAddress\(|IDSCLIFunctions::getFunction\()")
KEYS = r"(?:UID|PWD|DSN|DRIVER|FILEDSN|SERVERNAME|SERVER|USERNAME|USER|PASSWORD|DATABASE)"
KEY_TEXT = re.compile(r"(?:^|[;{])\s*" + KEYS + r"\s*=", re.IGNORECASE)
KEY_ALONE = re.compile(r"^\s*;?\s*(?:UID|PWD|DSN|FILEDSN)\s*$", re.IGNORECASE)


# The calls that take a whole connection string as their text argument.
TAKES_STRING = re.compile(r"^IDatastoreBaseCLI::set(?:Connect|Connection)String\(char const\*\)")
# The datastore's sources, which keep the connection string their caller
# gave (IDatastoreBaseCLI's connect) and add the connection mode to it.
DATASTORE_TEXTS = {"runtime/ida/idsmcli.cpp", "runtime/ida/idsmcdb.cpp"}
FUNCTION = re.compile(r"^[0-9a-f]+ <(.+)>:$")
INSTRUCTION = re.compile(r"^\s*[0-9a-f]+:\s+(\S+)\s*(.*)$")
RELOCATION = re.compile(r"^\s*[0-9a-f]+: R_X86_64_\w+\s+(.+?)(?:[-+]0x[0-9a-f]+)?$")


def texts_not_constant(obj):
    """The functions of an object that hand a call of TAKES_STRING a text
    (its second argument, %rsi) other than a string constant: the last
    instruction before the call that sets %rsi must load the address of a
    constant (lea of a .rodata string)."""
    found, function, recent = set(), "?", []
    for line in disassembly(obj, lambda name: bool(TAKES_STRING.match(name))).splitlines():
        match = FUNCTION.match(line)
        if match:
            function, recent = match.group(1), []
            continue
        match = RELOCATION.match(line)
        if match:
            if recent:
                recent[-1][2] = match.group(1)
                operation, _, target = recent[-1]
                if operation in ("call", "jmp") and TAKES_STRING.match(target):
                    loads = [r for r in recent[:-1] if re.search(r",%(?:rsi|esi)$", r[1])]
                    last = loads[-1] if loads else None
                    if last is None or last[0] != "lea" or not last[2].startswith((".LC", ".rodata")):
                        found.add(function)
            continue
        match = INSTRUCTION.match(line)
        if match:
            recent.append([match.group(1), match.group(2).split("#")[0].strip(), ""])
    return sorted(found)


def is_product_source(path):
    if path.startswith("BUILD/"):
        path = path[len("BUILD/"):]
    return not is_test_path(path) and path not in ASIDE_FILES and not path.startswith(CLIENT_LIBRARIES)


def built_offences(objects):
    """(source, what) for each connection around the road that the build's
    objects show, and the road's sources compiled in a batch with others."""
    found = []
    checked = [obj for obj in objects.objects(is_product_source)
               if not all(f in ROAD_OBJECTS for f in objects.sources[obj])]
    undefined = objects.undefined(checked)
    for obj in checked:
        where = objects.where(obj)
        asked = undefined.get(obj, {})
        for name in sorted(asked):
            if ENTRY_SYMBOL.match(name):
                found.append((where, f"calls {name} outside the connection road"))
        for source, text in looked_up_names(objects, obj, asked, LOOK_UPS, NAMED_ENTRY.match):
            found.append((source, f"looks up {text} by name outside the connection road"))
        if any(TAKES_STRING.match(name) for name in asked) and \
                not all(f in DATASTORE_TEXTS for f in objects.sources[obj]):
            for function in texts_not_constant(obj):
                found.append((where, f"{function.split('(')[0]} hands the datastore a connection string made "
                                     "at run time, outside the connection road"))
        for text in sorted(set(strings_of(obj))):
            if NAMED_ENTRY.match(text):
                continue
            if KEY_TEXT.search(text) or KEY_ALONE.match(text):
                found.append((where, f'writes a connection string\'s key ("{text.strip()[:40]}") '
                                     "outside the connection road"))
    return found, batched_gate_sources(objects, lambda f: f in ROAD_OBJECTS)


def is_checked(path):
    if not path.endswith(SOURCE_SUFFIXES) or path in ROAD or path in ASIDE_FILES:
        return False
    return not any(part in ASIDE_FOLDERS for part in path.split("/")[:-1])


def without_comments(text):
    """The text with every comment blanked (line ends kept), strings and
    character literals left as they are."""
    return blank_comments(text, blank_strings=False)


def offences_in(path, text, compiled=False):
    """The offences in a source's text: for one the build compiled, only
    those its object cannot show (an entry pointer of the function table, a
    short key that the compiler writes into the code as a number)."""
    found = []
    for number, line in enumerate(without_comments(text).split("\n"), start=1):
        for match in POINTER.finditer(line):
            found.append((path, number, "uses the entry pointer pfn%s outside the connection road" % match.group(1)))
        for match in STRING.finditer(line):
            value = match.group(1)
            if KEY_ALONE.match(value) or KEY_TEXT.search(value) or (not compiled and KEY.search(value)):
                found.append((path, number, 'builds a connection string ("%s") outside the connection road'
                              % value.strip()[:40]))
            elif not compiled and NAMED_ENTRY.match(value):
                found.append((path, number, "looks up %s by name outside the connection road" % value))
        if compiled:
            continue
        for match in CALL.finditer(line):
            if not DEFINITION.search(line[:match.start()]):
                found.append((path, number, "calls %s outside the connection road" % match.group(1)))
    return found


def main():
    parser = argparse.ArgumentParser(description="Checks that connections go through the connection road.")
    parser.add_argument("--build", help="build tree whose objects are checked")
    parser.add_argument("--target", default="all", help="the target the build tree was built for (all)")
    parser.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    offences, problems = [], []
    compiled = set()
    if args.build:
        objects = BuiltObjects(root, os.path.abspath(args.build), args.target)
        compiled = {f for obj, files in objects.sources.items() if os.path.isfile(obj) for f in files}
        found, problems = built_offences(objects)
        offences += [(where, None, what) for where, what in found]
    for path in sorted(tracked_files(root)):
        if not is_checked(path):
            continue
        try:
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
                text = source.read()
        except OSError:
            continue
        # What the build compiled was read from its objects, but for what
        # leaves no trace there.
        offences.extend(offences_in(path, text, compiled=path in compiled or is_built_header(path, compiled)))
    for problem in problems:
        print(problem)
    for path, number, what in offences:
        print("%s: %s" % (path, what) if number is None else "%s:%d: %s" % (path, number, what))
    if offences or problems:
        print("%d connection(s) around the connection road (runtime/ida/idaconnect.cpp)"
              % (len(offences) + len(problems)))
        return 1
    return 0


def is_built_header(path, compiled):
    """A header of a folder the build compiled: its code is in the objects."""
    if not path.endswith((".h", ".hpp")):
        return False
    folder = os.path.dirname(path)
    return any(os.path.dirname(f) == folder for f in compiled)


if __name__ == "__main__":
    sys.exit(main())
