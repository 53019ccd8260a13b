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
every object the listing names is to be made. An object older than a file
it was compiled from (its source, a source of its batch, or a header ninja
recorded for it) stops the check too: it holds the code of before the
change, and a check that read it would pass on what the tree no longer
says.

The gate's own functions sit in sources that are compiled on their own
(SKIP_UNITY_BUILD_INCLUSION): an object is exempt from a gate's rule only
when every source it was compiled from is one of the gate's, so a unity
batch never lends a gate's exemption to the files batched with it. A gate
source found inside a batch with others is reported, not exempted.
"""
import atexit
import json
import os
import re
import shlex
import struct
import shutil
import subprocess
import sys
import tempfile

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
        self.commands = {}
        self._alone = None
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
            self.commands[obj] = (directory, words, compiled, files)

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
        stale = self.stale(chosen)
        if stale:
            names = [f"{self.rel(obj)} (of {self.where(obj)}) is older than {self.rel(newer)}"
                     for obj, newer in stale]
            sys.exit(f"{os.path.basename(sys.argv[0])}: {len(stale)} object(s) of the build are older than what "
                     "they were compiled from; rebuild the tree first:\n  "
                     + "\n  ".join(names[:20]) + ("\n  ..." if len(names) > 20 else ""))
        if missing:
            names = [f"{self.rel(obj)} (of {self.where(obj)})" for obj in missing]
            sys.exit(f"{os.path.basename(sys.argv[0])}: the build has not made {len(missing)} object(s) that "
                     f"{os.path.join(self.build, 'compile_commands.json')} lists; build the tree first:\n  "
                     + "\n  ".join(names[:20]) + ("\n  ..." if len(names) > 20 else ""))
        return chosen

    def stale(self, objects):
        """(object, the newest file it was compiled from) of each object
        older than one of those files: the compiled file, the sources of a
        batch, and the headers ninja recorded for it."""
        deps = recorded_deps(self.build, objects)
        mtimes = {}

        def mtime(path):
            if path not in mtimes:
                try:
                    mtimes[path] = os.stat(path).st_mtime_ns
                except OSError:
                    mtimes[path] = None  # gone: ninja would say so itself
            return mtimes[path]

        found = []
        for obj in objects:
            made = os.stat(obj).st_mtime_ns
            _, _, compiled, files = self.commands[obj]
            inputs = [compiled, *files, *deps.get(obj, ())]
            newer = [(mtime(f), f) for f in inputs if (mtime(f) or 0) > made]
            if newer:
                found.append((obj, max(newer)[1]))
        return found

    def alone(self, obj):
        """{source-root path: object} of the sources of a batch, each compiled
        on its own with the batch's command into a scratch folder: what one
        source of a batch holds, told apart from what the others hold. A
        source that does not compile alone is left out."""
        if self._alone is None:
            self._alone = tempfile.mkdtemp(prefix="kiv-alone-")
            atexit.register(shutil.rmtree, self._alone, True)
        directory, words, compiled, files = self.commands[obj]
        made = {}
        for number, source in enumerate(files):
            out = os.path.join(self._alone, f"{len(os.listdir(self._alone))}-{number}.o")
            command, skip = [], False
            for word in words:
                if skip:
                    skip = False
                elif word in ("-o", "-MT", "-MF", "-MQ"):
                    skip = True  # the output and the depfile stay out of the build tree
                elif word in ("-MD", "-MMD"):
                    pass
                elif os.path.realpath(os.path.join(directory, word)) == compiled:
                    command.append(source)
                else:
                    command.append(word)
            run = subprocess.run([*command, "-o", out], cwd=directory, capture_output=True, text=True)
            if run.returncode == 0:
                made[self.rel(source)] = out
        return made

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
                    # A reference bound to a version (unlink@GLIBC_2.2.5, as
                    # a .symver directive asks) is a call of that function.
                    raw.setdefault(head, set()).add(words[0].split("@", 1)[0])
        names = sorted({s for symbols in raw.values() for s in symbols})
        demangled = dict(zip(names, demangle(names)))
        return {obj: {demangled[s]: s for s in symbols} for obj, symbols in raw.items()}

    def where(self, obj):
        """The sources of an object, for a message."""
        files = self.sources.get(obj, [])
        return files[0] if len(files) == 1 else "the batch of " + ", ".join(files)


def looked_up_names(objects, obj, asked, look_up, named):
    """(source, text) of each string of an object that named takes, where
    the object asks for a look-up by name (a symbol look_up matches among
    asked, its undefined names): a name it may look a function up by. The
    strings of a batch are the strings of all its sources, so a batch that
    shows one has each of its sources compiled on its own and read alone:
    a list of names in one source is no look-up of another's. Where a
    source of the batch does not compile alone, the batch is named."""
    if not any(look_up.match(name) for name in asked):
        return []
    texts = sorted({text for text in strings_of(obj) if named(text)})
    if not texts or len(objects.sources[obj]) < 2:
        return [(objects.where(obj), text) for text in texts]
    alone = objects.alone(obj)
    if len(alone) < len(objects.sources[obj]):
        return [(objects.where(obj), text) for text in texts]
    found = []
    undefined = objects.undefined(alone.values())
    for source, single in sorted(alone.items()):
        if any(look_up.match(name) for name in undefined.get(single, {})):
            found += [(source, text) for text in sorted({text for text in strings_of(single) if named(text)})]
    return found


def expected_objects(build, target="all"):
    """The real paths of the objects that ninja makes for target in a build
    tree (ninja -t inputs), or None where the tree is no ninja build."""
    if not os.path.isfile(os.path.join(build, "build.ninja")):
        return None
    run = subprocess.run(["ninja", "-C", build, "-t", "inputs", target], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"{os.path.basename(sys.argv[0])}: ninja cannot list the inputs of {target} in {build}:\n{run.stderr}")
    return {os.path.realpath(os.path.join(build, line)) for line in run.stdout.splitlines() if line.endswith(".o")}


def recorded_deps(build, objects):
    """{object: [real path]} of the files ninja recorded each object as
    compiled from (its depfile: the headers it included); empty without a
    ninja build or where ninja has recorded nothing."""
    if not objects or not os.path.isfile(os.path.join(build, "build.ninja")):
        return {}
    run = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True)
    wanted, found, current = set(objects), {}, None
    for line in run.stdout.splitlines():
        if not line.strip():
            current = None
        elif not line.startswith((" ", "\t")):
            target = os.path.realpath(os.path.join(build, line.split(": #deps", 1)[0]))
            current = found.setdefault(target, []) if target in wanted else None
        elif current is not None:
            current.append(os.path.realpath(os.path.join(build, line.strip())))
    return found


RELOCATED_SECTION = re.compile(r"^RELOCATION RECORDS FOR \[(.+)\]:$")
RELOCATION_RECORD = re.compile(r"^[0-9a-f]+ R_X86_64_\w+\s+(.+?)(?:[-+]0x[0-9a-f]+)?$")


def disassembly(obj, wanted):
    """objdump -dr -C of the code sections of an object that refer to a
    symbol wanted takes (a demangled name): each such section whole, with
    the headers of the functions it holds, as a disassembly of the whole
    object shows it. A section that refers to none of them can show no
    call of one, and disassembling an object whole costs seconds where its
    relocations (objdump -r) cost a fraction of one. Empty when no section
    refers to one."""
    run = subprocess.run(["objdump", "-r", "-C", obj], capture_output=True, text=True)
    if run.returncode != 0:
        return subprocess.run(["objdump", "-dr", "--no-show-raw-insn", "-C", obj], capture_output=True,
                              text=True).stdout
    sections, section = [], None
    for line in run.stdout.splitlines():
        match = RELOCATED_SECTION.match(line)
        if match:
            section = match.group(1)
            continue
        match = RELOCATION_RECORD.match(line)
        if match and section is not None and wanted(match.group(1)):
            sections.append(section)
            section = None  # this section is in; the rest of its records need no reading
    if not sections:
        return ""
    chosen = [word for name in dict.fromkeys(sections) for word in ("-j", name)]
    run = subprocess.run(["objdump", "-dr", "--no-show-raw-insn", "-C", *chosen, obj], capture_output=True, text=True)
    return run.stdout


def demangle(symbols):
    if not symbols:
        return []
    try:
        run = subprocess.run(["c++filt"], input="\n".join(symbols), capture_output=True, text=True, check=True)
        out = run.stdout.splitlines()
        return out if len(out) == len(symbols) else list(symbols)
    except (OSError, subprocess.CalledProcessError):
        return list(symbols)


PRINTABLE = re.compile(rb"[\x20-\x7e]{3,}")


def strings_of(obj, prefixes=(".rodata", ".data")):
    """The texts (3 characters or more) in an ELF object's sections whose
    names start with one of prefixes: the string constants the code of the
    object uses, and the texts of its writable data (a char array the code
    fills a table from is a name all the same). Constants are read to their
    NUL; writable data, where texts sit among numbers, as runs of printable
    characters."""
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
        if kind == 8 or not section.startswith(tuple(prefixes)):  # SHT_NOBITS holds nothing
            continue
        if section.startswith(".rodata"):
            pieces = data[offset:offset + size].split(b"\0")
        else:
            pieces = PRINTABLE.findall(data[offset:offset + size])
        for piece in pieces:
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
