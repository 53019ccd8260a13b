"""What the gate checks read of a build tree: the objects it compiled, the
sources each was compiled from, the symbols each leaves for others to
define (nm) and the string constants it holds.

A rule read from the objects sees every way of spelling a call: an alias,
a using-directive, a member pointer, a macro-pasted name, a call an inline
function brings in from a header, a weak declaration (an optional hook the
code calls only when something defines it). What the object asks the linker
for is what the code calls, however its text put it.

A check reads only what the build made: an object that the build was to
make (ninja's inputs of the target it was built for, all unless a tree
builds less: the sanitizer tree builds the unit tests' programs alone)
but has not made (a tree configured and not built) stops the check,
naming it, rather than passing on nothing read. Without a ninja build
every object the listing names is to be made.

The gate's own functions sit in sources that are compiled on their own
(SKIP_UNITY_BUILD_INCLUSION): an object is exempt from a gate's rule only
when every source it was compiled from is one of the gate's, so a unity
batch never lends a gate's exemption to the files batched with it. A gate
source found inside a batch with others is reported, not exempted.
"""
import json
import os
import re
import shlex
import struct
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# nm's kinds of a symbol an object asks the linker for: a plain reference,
# and a weak one (a function or an object the code declared weak), which
# the code calls all the same wherever something defines it.
UNDEFINED = {"U", "w", "v"}


class BuiltObjects:
    """The objects of a build tree (compile_commands.json) with their sources
    as source-root paths ("BUILD/..." for a source the build generated)."""

    def __init__(self, root, build, target="all"):
        self.root = os.path.realpath(root)
        self.build = os.path.realpath(build)
        self.expected = expected_objects(self.build, target)
        with open(os.path.join(self.build, "compile_commands.json"), encoding="utf-8") as listing:
            entries = json.load(listing)
        self.sources = {}
        for entry in entries:
            words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
            if "-o" not in words:
                continue
            directory = entry.get("directory", self.build)
            obj = os.path.realpath(os.path.join(directory, words[words.index("-o") + 1]))
            compiled = os.path.realpath(os.path.join(directory, entry["file"]))
            if os.path.basename(compiled).startswith("cmake_pch"):
                continue
            if "/Unity/" in compiled:
                files = self._batched(compiled)
            else:
                files = [compiled]
            self.sources[obj] = [self.rel(f) for f in files]

    def rel(self, path):
        if path.startswith(self.build + os.sep):
            return "BUILD/" + os.path.relpath(path, self.build)
        if path.startswith(self.root + os.sep):
            return os.path.relpath(path, self.root)
        return path

    @staticmethod
    def _batched(batch):
        found = []
        try:
            with open(batch, encoding="utf-8", errors="replace") as text:
                for line in text:
                    match = INCLUDE.match(line)
                    if match:
                        found.append(os.path.realpath(os.path.join(os.path.dirname(batch), match.group(1))))
        except OSError:
            pass
        return found

    def objects(self, accept):
        """The objects whose sources accept takes (a function of the
        source-root path), sorted. Exits naming those the build has not
        made: a check that read none of them would pass blind."""
        chosen = sorted(obj for obj, files in self.sources.items() if files and all(accept(f) for f in files))
        missing = [obj for obj in chosen if not os.path.isfile(obj)
                   and (self.expected is None or obj in self.expected)]
        chosen = [obj for obj in chosen if os.path.isfile(obj)]
        if missing:
            names = [f"{self.rel(obj)} (of {self.where(obj)})" for obj in missing]
            sys.exit(f"{os.path.basename(sys.argv[0])}: the build has not made {len(missing)} object(s) that "
                     f"{os.path.join(self.build, 'compile_commands.json')} lists; build the tree first:\n  "
                     + "\n  ".join(names[:20]) + ("\n  ..." if len(names) > 20 else ""))
        return chosen

    def undefined(self, objects):
        """{object: {demangled name: mangled name}} of the symbols each object
        leaves undefined, weak references (nm's w and v) among them."""
        raw = {}
        objects = list(objects)
        for start in range(0, len(objects), 200):
            run = subprocess.run(["nm", "-P", "-A", *objects[start:start + 200]], capture_output=True, text=True)
            for line in run.stdout.splitlines():
                head, _, rest = line.partition(": ")
                words = rest.split()
                if len(words) >= 2 and words[1] in UNDEFINED:
                    raw.setdefault(head, set()).add(words[0])
        names = sorted({s for symbols in raw.values() for s in symbols})
        demangled = dict(zip(names, demangle(names)))
        return {obj: {demangled[s]: s for s in symbols} for obj, symbols in raw.items()}

    def where(self, obj):
        """The sources of an object, for a message."""
        files = self.sources.get(obj, [])
        return files[0] if len(files) == 1 else "the batch of " + ", ".join(files)


def expected_objects(build, target="all"):
    """The real paths of the objects that ninja makes for target in a build
    tree (ninja -t inputs), or None where the tree is no ninja build."""
    if not os.path.isfile(os.path.join(build, "build.ninja")):
        return None
    run = subprocess.run(["ninja", "-C", build, "-t", "inputs", target], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"{os.path.basename(sys.argv[0])}: ninja cannot list the inputs of {target} in {build}:\n{run.stderr}")
    return {os.path.realpath(os.path.join(build, line)) for line in run.stdout.splitlines() if line.endswith(".o")}


def demangle(symbols):
    if not symbols:
        return []
    try:
        run = subprocess.run(["c++filt"], input="\n".join(symbols), capture_output=True, text=True, check=True)
        out = run.stdout.splitlines()
        return out if len(out) == len(symbols) else list(symbols)
    except (OSError, subprocess.CalledProcessError):
        return list(symbols)


def strings_of(obj, prefix=".rodata"):
    """The NUL-terminated texts (3 characters or more) in an ELF object's
    sections whose names start with prefix: the string constants the code
    of the object uses."""
    try:
        with open(obj, "rb") as source:
            data = source.read()
    except OSError:
        return []
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        return []  # only 64-bit little-endian objects are read
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)
    headers = [struct.unpack_from("<IIQQQQ", data, shoff + i * shentsize) for i in range(shnum)]
    names_at = headers[shstrndx][4]
    found = []
    for name, kind, _, _, offset, size in headers:
        end = data.find(b"\0", names_at + name)
        section = data[names_at + name:end].decode("ascii", "replace")
        if kind == 8 or not section.startswith(prefix):  # SHT_NOBITS holds nothing
            continue
        for piece in data[offset:offset + size].split(b"\0"):
            if len(piece) >= 3:
                found.append(piece.decode("utf-8", "replace"))
    return found


def is_test_path(rel):
    """Whether a source-root path is a test's, test support's, a
    benchmark's or a fuzz target's: not the system's own code."""
    parts = rel.split("/")
    if parts[0] == "BUILD":
        parts = parts[1:]
    return any(part in ("tests", "testing", "bench", "fuzz", "samples") for part in parts[:-1])


def batched_gate_sources(objects, gate):
    """Messages for each gate source that the build compiled in a batch with
    sources that are not the gate's: its exemption would cover them."""
    found = []
    for obj, files in sorted(objects.sources.items()):
        if any(gate(f) for f in files) and not all(gate(f) for f in files):
            own = [f for f in files if gate(f)]
            found.append(f"{', '.join(own)} is compiled in one batch with other sources ({objects.where(obj)}); "
                         "mark it SKIP_UNITY_BUILD_INCLUSION so that the gate's exemption stays its own")
    return found
