#!/usr/bin/env python3
"""Checks that the runtime's ABI number changes whenever its public layout does.

Programs link the runtime's libraries (zoracl10.so, trellis.so) by their
ABI number (zoracl10.so.1): a program built against one number does not
start against libraries of another, and the loader says which file it
lacks. That only protects programs if the number goes up with every change
that breaks them, so this check keeps a description of the public layout
beside the sources (runtime/abi/layout.txt) and compares the built one
with it.

The layout is read from the headers as installed (STAGE/include/kiv): a
probe that includes every one of them is compiled with full type debug
information (the product is built with line tables only), abidw
(abigail-tools) writes what the probe's debug information says, and this
script keeps, for each class, union and enumeration those headers define,
what a program compiled against them depends on: its size, its bases and
their offsets, its data members with their offsets and types, its virtual
functions with their slots, an enumeration's values.

Exits 1 when:
- the libraries' SONAMEs carry different numbers, or none;
- the number is the described one but the layout differs: bump the
  number (KIV_RUNTIME_ABI in the top-level CMakeLists.txt) when a class
  changed or went away; refresh alone when classes were only added;
- the number is not the described one: refresh the description.

--refresh writes the description anew, except when a described class
changed or went away while the number stayed: then it says to bump first.

    scripts/check-abi.py --stage STAGE [--cxx COMPILER] [--description FILE] [--refresh]
"""
import argparse
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
DESCRIPTION = os.path.join(ROOT, "runtime", "abi", "layout.txt")
# The libraries programs link, which carry the runtime's ABI number.
LIBRARIES = ("zoracl10", "trellis")
HEADER_SUFFIXES = (".hpp", ".h")


def fail(message):
    print("check-abi: " + message)
    sys.exit(1)


def abi_number(stage):
    """The number in the SONAME of every runtime library, which must agree."""
    numbers = {}
    for library in LIBRARIES:
        path = os.path.join(stage, "lib", library + ".so")
        if not os.path.exists(path):
            fail(f"{path} is missing: build the runtime first")
        dynamic = subprocess.run(["readelf", "-d", path], check=True, capture_output=True, text=True).stdout
        match = re.search(r"Library soname: \[" + re.escape(library) + r"\.so\.(\d+)\]", dynamic)
        if not match:
            fail(f"{path} carries no ABI number in its SONAME")
        numbers[library] = int(match.group(1))
    if len(set(numbers.values())) != 1:
        fail("the runtime's libraries carry different ABI numbers: " +
             ", ".join(f"{name}.so.{number}" for name, number in numbers.items()))
    return next(iter(numbers.values()))


def dump_types(include, cxx, work):
    """abidw's description of every type the public headers define."""
    headers = []
    for dirpath, _, filenames in os.walk(include):
        headers.extend(os.path.relpath(os.path.join(dirpath, f), include)
                       for f in filenames if f.endswith(HEADER_SUFFIXES))
    if not headers:
        fail(f"{include} holds no headers")
    probe = os.path.join(work, "probe.cpp")
    with open(probe, "w", encoding="utf-8") as out:
        for header in sorted(headers):
            out.write(f'#include "{header}"\n')
        # abidw reads only a library that exports something.
        out.write('extern "C" int kiv_abi_probe() { return 0; }\n')
    library = os.path.join(work, "probe.so")
    # Every type in full, even one the probe does not use, and a class with
    # virtual functions too, which the compiler otherwise describes only
    # where its virtual table is emitted.
    subprocess.run([cxx, "-std=c++20", "-I", include, "-g", "-O0", "-fno-eliminate-unused-debug-types",
                    "-femit-class-debug-always", "-fPIC", "-shared", "-o", library, probe], check=True)
    dump = os.path.join(work, "probe.abi")
    subprocess.run(["abidw", "--load-all-types", "--no-corpus-path", "--no-comp-dir-path", "--out-file", dump,
                    library], check=True)
    return ElementTree.parse(dump).getroot()


class Layout:
    """The public layout of the types an abidw description defines in the
    headers under one folder, as {qualified name: [lines]}."""

    SCOPES = ("namespace-decl", "class-decl", "union-decl")

    def __init__(self, corpus, include):
        self.include = os.path.realpath(include) + os.sep
        self.types = {}
        self.names = {}
        self.entries = {}
        self._index(corpus, "")
        self._collect(corpus, "", None)

    def _index(self, element, scope):
        for child in element:
            name = child.get("name")
            qualified = f"{scope}::{name}" if scope and name else name
            if child.get("id"):
                self.types.setdefault(child.get("id"), child)
                if qualified is not None:
                    self.names.setdefault(child.get("id"), qualified)
            self._index(child, qualified if child.tag in self.SCOPES else scope)

    def type_name(self, type_id, depth=0):
        element = self.types.get(type_id)
        if element is None or depth > 20:
            return "?"
        tag = element.tag
        if tag == "pointer-type-def":
            return self.type_name(element.get("type-id"), depth + 1) + "*"
        if tag == "reference-type-def":
            kind = "&&" if element.get("kind") == "rvalue" else "&"
            return self.type_name(element.get("type-id"), depth + 1) + kind
        if tag == "qualified-type-def":
            words = [w for w in ("const", "volatile") if element.get(w) == "yes"]
            return " ".join(words + [self.type_name(element.get("type-id"), depth + 1)])
        if tag == "array-type-def":
            return f"{self.type_name(element.get('element-type-id'), depth + 1)}[{element.get('size-in-bits')} bits]"
        if tag == "function-type":
            return "function"
        return self.names.get(type_id, element.get("name", "?"))

    def _public(self, element, inherited):
        path = element.get("filepath") or inherited
        return path is not None and os.path.realpath(path).startswith(self.include)

    def _collect(self, element, scope, inherited_path):
        for child in element:
            name = child.get("name")
            qualified = f"{scope}::{name}" if scope and name else name
            path = child.get("filepath") or inherited_path
            if (child.tag in ("class-decl", "union-decl", "enum-decl") and child.get("is-declaration-only") != "yes"
                    and self._public(child, inherited_path) and qualified not in self.entries):
                self.entries[qualified] = self._describe(child, qualified)
            self._collect(child, qualified if child.tag in self.SCOPES else scope, path)

    @staticmethod
    def _offset(bits):
        bits = int(bits)
        return str(bits // 8) if bits % 8 == 0 else f"{bits // 8}+{bits % 8} bits"

    def _describe(self, element, qualified):
        kind = element.tag.split("-")[0]
        if kind == "class" and element.get("is-struct") == "yes":
            kind = "struct"
        lines = [f"{kind} {qualified} size {self._offset(element.get('size-in-bits', '0'))}"]
        if element.tag == "enum-decl":
            underlying = element.find("underlying-type")
            if underlying is not None:
                lines.append(f"  underlying {self.type_name(underlying.get('type-id'))}")
            for enumerator in element.findall("enumerator"):
                lines.append(f"  {enumerator.get('name')} = {enumerator.get('value')}")
            return lines
        for base in element.findall("base-class"):
            virtual = " virtual" if base.get("is-virtual") == "yes" else ""
            lines.append(f"  base{virtual} {self.type_name(base.get('type-id'))} at "
                         f"{self._offset(base.get('layout-offset-in-bits', '0'))}")
        for member in element.findall("data-member"):
            if member.get("static") == "yes":
                continue
            variable = member.find("var-decl")
            lines.append(f"  {variable.get('name')} at {self._offset(member.get('layout-offset-in-bits', '0'))}: "
                         f"{self.type_name(variable.get('type-id'))}")
        for function in element.findall("member-function"):
            slot = function.get("vtable-offset")
            if slot is None:
                continue
            declaration = function.find("function-decl")
            lines.append(f"  virtual {declaration.get('mangled-name') or declaration.get('name')} slot {slot}")
        return lines


def read_description(path):
    """(number, {name: [lines]}) of a stored description, or (None, {})."""
    if not os.path.exists(path):
        return None, {}
    number, entries, current = None, {}, None
    with open(path, encoding="utf-8") as stored:
        for line in stored:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("abi "):
                number = int(line.split()[1])
            elif line.startswith("  ") and current is not None:
                entries[current].append(line)
            else:
                # "<kind> <name> size <bytes>", the name perhaps with blanks
                current = line[line.index(" ") + 1:line.rindex(" size ")]
                entries[current] = [line]
    return number, entries


def write_description(path, number, entries):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write("# The runtime's public layout, as programs built against its installed headers\n"
                  "# depend on it: written by scripts/check-abi.py --refresh, compared by the\n"
                  "# test runtime.AbiNumberFollowsThePublicLayout. Sizes and offsets are in bytes.\n")
        out.write(f"abi {number}\n")
        for name in sorted(entries):
            out.write("\n".join(entries[name]) + "\n")


def main():
    parser = argparse.ArgumentParser(description="Checks the runtime's ABI number against its public layout.")
    parser.add_argument("--stage", required=True, help="installed tree (the build tree's stage/)")
    parser.add_argument("--cxx", default=os.environ.get("CXX", "c++"), help="C++ compiler for the probe")
    parser.add_argument("--description", default=DESCRIPTION, help="the stored description")
    parser.add_argument("--refresh", action="store_true", help="write the description anew")
    args = parser.parse_args()
    if shutil.which("abidw") is None:
        fail("abidw is missing: install abigail-tools (scripts/install-deps.sh)")

    number = abi_number(args.stage)
    include = os.path.join(args.stage, "include", "kiv")
    with tempfile.TemporaryDirectory(prefix="kiv-abi-") as work:
        built = Layout(dump_types(include, args.cxx, work), include).entries
    stored_number, stored = read_description(args.description)

    changed = sorted(name for name in stored if built.get(name) != stored[name])
    added = sorted(name for name in built if name not in stored)
    if args.refresh:
        if changed and stored_number == number:
            fail(f"{len(changed)} described type(s) changed under ABI number {number}, "
                 f"{', '.join(changed[:5])}: bump KIV_RUNTIME_ABI in CMakeLists.txt, build, then refresh")
        write_description(args.description, number, built)
        print(f"check-abi: wrote the layout of {len(built)} types under ABI number {number} "
              f"to {os.path.relpath(args.description)}")
        return 0

    if stored_number is None:
        fail(f"{args.description} is missing: write it with scripts/check-abi.py --stage {args.stage} --refresh")
    if stored_number != number:
        fail(f"the libraries carry ABI number {number}, the description {stored_number}: refresh it with "
             f"scripts/check-abi.py --stage {args.stage} --refresh")
    if changed or added:
        print(f"check-abi: the public layout differs from its description under ABI number {number}:")
        before = [line for name in sorted(stored) for line in stored[name]]
        after = [line for name in sorted(built) for line in built[name]]
        for line in list(difflib.unified_diff(before, after, "described", "built", n=1, lineterm=""))[:200]:
            print("  " + line)
        if changed:
            fail(f"{len(changed)} type(s) changed or went away ({', '.join(changed[:5])}): programs built "
                 f"against number {number} would run on a layout they do not know. Bump KIV_RUNTIME_ABI "
                 "in CMakeLists.txt, build, and refresh the description (scripts/check-abi.py --refresh)")
        fail(f"{len(added)} type(s) were added ({', '.join(added[:5])}): refresh the description "
             "(scripts/check-abi.py --refresh); the number stays")
    print(f"check-abi: {len(built)} public types keep the layout of ABI number {number}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
