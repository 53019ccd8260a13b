#!/usr/bin/env python3
"""Tests of scripts/check-abi.py on a small installed tree of its own.

The tree holds one public header and the two runtime libraries, built from
a source of their own with full debug information, whose SONAMEs carry an
ABI number. Each change that breaks a program built against the tree
(an exported function gone, a return type changed under the same mangled
name, a member of a class template that only the instances file
instantiates, a member or virtual function added before others, an
enumerator's value, a typedef's type, a static constant's value, a macro's
text, an inline function's body, a default argument, a class template's
default member initializer, noexcept dropped from a function the library
defines, a member added to a class together with a new exported
function that takes it, a member of a class template that the library's
source defines and programs call through their virtual tables) must fail
the check while the number stays, and must be refused as a mere refresh;
after a bump the check asks for a refresh and then passes. What is only added asks for a refresh and no bump. The same
sources optimised otherwise (-O0 against -O2) pass: the inline functions a
library holds copies of are not its interface. Libraries whose debug
information has line tables only are refused, not read as exporting
untyped functions. A refresh of the same sources built again in another
folder and in other translation units changes no byte of the description.

    check_abi_test.py [--cxx COMPILER]
"""
import argparse
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-abi.py")

HEADER = """#pragma once
class Notifier {
public:
  virtual ~Notifier();
  virtual void notify();
  virtual bool isLess(int other) const;
  int observers_ = 0;
};
template <class Field> class NumberKind : public Notifier {
public:
  %(kind)s
  Field value_ = %(initial)s;
};
class IntegerValue : public NumberKind<int> {
public:
  IntegerValue();
};
enum class Kind : short { text = 1, number = %(number)s };
class Statement : public Notifier {
public:
  typedef %(nullable)s Nullable;
  static constexpr long maxColumnBufferSize = %(buffer)s;
  %(statement)s
  %(rows)s rowCount() const;
  void close();
  void reset()%(reset)s;
  Kind kind() const;
  int width() const { return observers_ + %(step)s; }
  void seek(long row = %(start)s);
  long rows_ = 0;
};
template <class T> struct Joint {
  %(joint)s
  T value;
};
#define KIV_NULLABLE %(macro)s
%(extra)s
"""

# Where install() may cut the runtime's source in two translation units.
UNIT_BREAK = "// next unit\n"
# A member of a class template that the library's source defines: the
# library holds it as a weak symbol that programs deriving from an instance
# call through their virtual tables.
KIND = ("bool isLess(int other) const override;",
        "template <class Field> bool NumberKind<Field>::isLess(int other) const { return value_ < other; }")

SOURCE = """#include "ida/idastmt.hpp"
Notifier::~Notifier() {}
void Notifier::notify() {}
bool Notifier::isLess(int) const { return false; }
%(kind)s
IntegerValue::IntegerValue() {}
""" + UNIT_BREAK + """#include "ida/idastmt.hpp"
%(rows)s Statement::rowCount() const { return rows_ + width(); }
%(close)s
Kind Statement::kind() const { return Kind::text; }
void Statement::reset()%(reset)s {}
%(extra)s
"""

INSTANCES = """struct KivAbiElement { long value; };
struct KivAbiInstances { Joint<KivAbiElement> joint; };
"""


class Tree:
    def __init__(self, root, cxx):
        self.root, self.cxx = root, cxx
        self.stage = os.path.join(root, "stage")
        self.abi = os.path.join(root, "abi")
        os.makedirs(self.abi)
        with open(os.path.join(self.abi, "instances.cpp"), "w", encoding="utf-8") as out:
            out.write(INSTANCES)

    def install(self, numbers, statement="", rows="long", number=2, joint="", extra="", source="", opt="-O2",
                close="void Statement::close() {}", debug="-g", kind=KIND, place="src", units=1, nullable="short",
                buffer="32000", macro="1", step="1", start="0", initial="0", reset=" noexcept"):
        """Writes the public header and builds the libraries with these ABI
        numbers, from sources in the folder place, the runtime's in as many
        translation units as units (1 or 2)."""
        include = os.path.join(self.stage, "include", "kiv")
        lib = os.path.join(self.stage, "lib")
        os.makedirs(os.path.join(include, "ida"), exist_ok=True)
        os.makedirs(lib, exist_ok=True)
        with open(os.path.join(include, "ida", "idastmt.hpp"), "w", encoding="utf-8") as out:
            out.write(HEADER % {"statement": statement, "rows": rows, "number": number, "joint": joint,
                                "extra": extra, "kind": kind[0], "nullable": nullable, "buffer": buffer,
                                "macro": macro, "step": step, "start": start, "initial": initial,
                                "reset": reset})
        runtime = SOURCE % {"rows": rows, "extra": source, "close": close, "kind": kind[1], "reset": reset}
        if units == 1:
            runtime = [runtime.replace(UNIT_BREAK, "")]
        else:
            runtime = runtime.split(UNIT_BREAK)
        sources = {"zoracl10": runtime, "trellis": ["int trellisVersion() { return 1; }\n"]}
        folder = os.path.join(self.root, place)
        os.makedirs(folder, exist_ok=True)
        for library, abi in zip(("zoracl10", "trellis"), numbers):
            versioned = f"{library}.so.{abi}"
            codes = []
            for number, text in enumerate(sources[library]):
                codes.append(os.path.join(folder, f"{library}_{number}.cpp"))
                with open(codes[-1], "w", encoding="utf-8") as out:
                    out.write(text)
            # As the build compiles the runtime's libraries.
            subprocess.run([self.cxx, "-std=c++20", opt, debug, "-femit-class-debug-always", "-shared", "-fPIC",
                            "-I", include, *codes, f"-Wl,-soname,{versioned}", "-o", os.path.join(lib, versioned)],
                           check=True)
            link = os.path.join(lib, library + ".so")
            if os.path.lexists(link):
                os.remove(link)
            os.symlink(versioned, link)

    def description(self):
        """{file name: text} of the stored description."""
        texts = {}
        for name in sorted(os.listdir(self.abi)):
            if name != "instances.cpp":
                with open(os.path.join(self.abi, name), encoding="utf-8") as text:
                    texts[name] = text.read()
        return texts

    def run(self, *options):
        run = subprocess.run([sys.executable, SCRIPT, "--stage", self.stage, "--cxx", self.cxx, "--abi-dir",
                              self.abi, *options], capture_output=True, text=True)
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
        cursor = "struct Cursor { int row = 0; %s };"
        tree.install((1, 1), opt="-O0", extra=cursor % "")
        expect(tree.run(), 1, ["is missing", "--refresh"], "no description")
        expect(tree.run("--refresh"), 0, ["ABI number 1"], "first refresh")
        expect(tree.run(), 0, ["keep the interface of ABI number 1"], "unchanged tree")

        # A refresh of the same sources, built again in another folder, in
        # two translation units instead of one, or described twice, changes
        # no byte of the description.
        described = tree.description()
        tree.install((1, 1), opt="-O0", extra=cursor % "", place="elsewhere", units=2)
        expect(tree.run("--refresh"), 0, ["ABI number 1"], "refresh of the same sources built elsewhere")
        expect(tree.run("--refresh"), 0, ["ABI number 1"], "second refresh of the same sources")
        for name, text in tree.description().items():
            if text != described[name]:
                failures.append(f"a refresh of the same sources rewrote {name}")
        # Optimised, the library holds no copy of the inline width().
        tree.install((1, 1), extra=cursor % "")
        expect(tree.run(), 0, ["keep the interface of ABI number 1"], "the same tree optimised")

        # Changes that break a program built against number 1.
        breaking = [
            ("an exported function gone", {"close": ""}, "Statement::close"),
            ("a return type changed", {"rows": "int"}, "rowCount"),
            ("a template's member", {"joint": "int tag;"}, "Joint<KivAbiElement>"),
            ("a member before another", {"statement": "bool locked_ = false;"}, "Statement"),
            ("a virtual function", {"statement": "virtual void cancel();"}, "Statement"),
            ("an enumerator's value", {"number": 3}, "Kind"),
            # What a program compiles in from the header alone.
            ("a typedef's type", {"nullable": "unsigned short"}, "typedef Statement::Nullable"),
            ("a static constant's value", {"buffer": "16000"}, "constant Statement::maxColumnBufferSize"),
            ("a macro's value", {"macro": "2"}, "macro KIV_NULLABLE"),
            ("an inline function's body", {"step": "2"}, "inline ida/idastmt.hpp: Statement::int width ( ) const"),
            ("a default argument", {"start": "1"}, "default ida/idastmt.hpp: Statement::void seek ( long row = 0 )"),
            ("a class template's default member initializer", {"initial": "1"},
             "member ida/idastmt.hpp: NumberKind::Field value_"),
            # A program may keep no unwinding around a call of a noexcept
            # function: the library's that drops it may throw through it.
            ("noexcept dropped from a function the library defines", {"reset": ""},
             "noexcept ida/idastmt.hpp: Statement::void reset ( ) noexcept"),
            # A class that no function reached, changed together with a new
            # exported function that reaches it.
            ("a member with a new function reaching the class",
             {"extra": cursor % "int column = 0;" + "\nint plantedRead(const Cursor&);",
              "source": "int plantedRead(const Cursor& cursor) { return cursor.row; }"}, "Cursor"),
            # The weak member a program's virtual table for a class derived
            # from the instance refers to, named as a removed function itself
            # (not only as a change of the class that declared it).
            ("a template's member defined in the library", {"kind": ("", "")},
             "[D] 'method virtual bool NumberKind<int>::isLess(int) const'    {_ZNK10NumberKindIiE6isLessEi}"),
        ]
        # Each change is built and checked in a tree of its own that holds
        # the description of number 1, side by side with the others.
        def check_breaking(number, what, change, name):
            own = Tree(os.path.join(root, f"breaking{number}"), args.cxx)
            for file, text in tree.description().items():
                with open(os.path.join(own.abi, file), "w", encoding="utf-8") as out:
                    out.write(text)
            change.setdefault("extra", cursor % "")
            own.install((1, 1), **change)
            expect(own.run(), 1, [name, "Bump KIV_RUNTIME_ABI"], what + " under the same number")
            expect(own.run("--refresh"), 1, [name, "bump"], what + " refreshed without a bump")

        with ThreadPoolExecutor(min(4, os.cpu_count() or 1)) as pool:
            list(pool.map(lambda case: check_breaking(*case), [(n, *c) for n, c in enumerate(breaking)]))

        # The same change after the bump: the description must follow.
        tree.install((2, 2), rows="int")
        expect(tree.run(), 1, ["ABI number 2, the description 1", "refresh"], "a bump without a refresh")
        expect(tree.run("--refresh"), 0, ["ABI number 2"], "refresh after a bump")
        expect(tree.run(), 0, ["ABI number 2"], "bumped and refreshed")

        # What is only added changes nothing a built program uses.
        tree.install((2, 2), rows="int", extra="int added();", source="int added() { return 2; }")
        expect(tree.run(), 1, ["zoracl10.so", "added", "the number stays"], "an added function")
        expect(tree.run("--refresh"), 0, ["ABI number 2"], "refresh of an added function")
        added_class = "int added();\nstruct Cursor { int row = 0; };"
        tree.install((2, 2), rows="int", extra=added_class, source="int added() { return 2; }")
        expect(tree.run(), 1, ["added (Cursor)", "the number stays"], "an added class")
        expect(tree.run("--refresh"), 0, ["ABI number 2"], "refresh of an added class")

        tree.install((2, 2), rows="int", extra=added_class + "\ntemplate <class T> class Range { T low; };",
                     source="int added() { return 2; }")
        expect(tree.run(), 1, ["Range", "instances.cpp"], "a class template without an instance")

        # Line tables alone name the exported functions without their types.
        tree.install((2, 2), rows="int", extra=added_class, source="int added() { return 2; }", debug="-g1")
        expect(tree.run(), 1, ["no type debug information", "-g"], "libraries without type information")

        tree.install((2, 3), rows="int", extra=added_class, source="int added() { return 2; }")
        expect(tree.run(), 1, ["different ABI numbers", "zoracl10.so.2", "trellis.so.3"], "libraries that disagree")

    for failure in failures:
        print("FAIL:", failure)
    print(f"check_abi_test: {len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
