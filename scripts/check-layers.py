#!/usr/bin/env python3
"""Checks that every folder of the system depends only on the layers below it.

Each source folder has a place in the layer map below: the folders it may
use directly. A folder may use those and, through them, everything further
down; a folder not in the map, a dependency that reaches up or sideways,
and two folders that depend on each other are errors. Tests (any tests/
folder), benchmarks and samples sit above everything: they are not
checked, and nothing else may depend on them.

The dependencies are those the build itself saw, read from a build tree
(--build):
- the headers each object was compiled with, from ninja's record of the
  compiler's dependency files (ninja -t deps): whatever brought them in,
  an include line, an include through a macro, -include, a precompiled
  header (the headers of the target's cmake_pch.hxx), a header the build
  generated in its own tree (which belongs to the folder it was generated
  in: BUILD/wizard/x.hpp to wizard). A source compiled in a unity batch
  shares its batch's record: a batch of one folder is that folder's, one
  that mixes folders is charged to the highest of them, so only a tree
  built without batches (the sanitizer tree: -DKIV_UNITY_BUILD=OFF) sees
  each source alone, a missing include included;
- the symbols each object leaves undefined, weak references (an optional
  hook) among them, and the folder whose objects alone define them (nm): a
  folder that calls code of a folder above it, through a declaration of
  its own or none at all, uses it;
- the libraries each library and program of the system links (the link
  lines of build.ninja): a target_link_libraries upward or sideways counts
  even when no source includes anything of it.
Every source the build compiled counts, whether git tracks it or not. An
object of a checked folder that the build was to make (ninja's inputs of
the target it was built for, --target, all by default) but has not made
(a tree configured and not built) fails the check, naming it: what was
never made cannot be read. So does an object older than a file it was
compiled from (a source changed and not yet rebuilt): it records the
includes and calls of before the change.

Besides, the include lines of the sources are read as text, resolved as the
compiler resolves them, so that a header's own upward include is named
even where only higher folders compile it, and the sources that this build
tree did not compile are still checked. Only sources that git tracks or the
build compiled are read (outside a git checkout every source file is read,
build*, out and work apart). A quoted include is looked up beside the
including file first, then under the include paths the compiler is given;
one in angle brackets under those paths only. Those are read from the
build's compile_commands.json, so a private include path of one target
cannot hide an upward include: a source file uses its own paths, a header
the paths of the sources of its folder and those of every source that
includes it, directly or through other headers. Without a build tree a
fixed list of the exported roots is used.
Includes that resolve to no file of the tree (system headers) are ignored.

Exits 1 and lists every offending dependency when the layering is broken.

    scripts/check-layers.py [--build BUILD_DIR] [SOURCE_ROOT]
"""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys

# folder: the folders it includes from directly. Lower layers first.
LAYERS = {
    # the names of the resource catalogs' numbers: constants only
    "resources": [],
    # platform stand-ins and the runtime
    "platform/trellis": [],
    "platform/clients": ["platform/trellis"],
    "runtime/decimal": ["platform/trellis"],
    # the call road's texts and records, below the statements that run them
    "runtime/ida/call": ["runtime/decimal"],
    "runtime/ida": ["runtime/ida/call", "runtime/decimal", "platform/clients"],
    # the ABI check's instances of the runtime's public templates
    "runtime/abi": ["runtime/ida"],
    "templates/engine": ["platform/trellis"],
    "templates/cpp": ["runtime/ida"],
    # the GUI stand-ins: Qt lives here and above, never below
    "platform/trellis-gui": ["runtime/ida"],
    "platform/wayfarer": ["platform/trellis-gui"],
    "platform/help": ["platform/trellis-gui"],
    # the hosts' launchers start the GUI application
    "platform/hosts": ["platform/trellis-gui"],
    # the core: model, then catalog and code generator side by side, then
    # the services that drive them
    "core/model": ["runtime/ida", "templates/engine"],
    "core/catalog": ["core/model"],
    "core/codegen": ["core/model"],
    "core/services": ["core/catalog", "core/codegen"],
    # the mapping file, the catalog plug-ins and the console tools
    "mappingfile": ["core/services"],
    "plugins/catalog": ["core/services"],
    "tools/cmdline": ["mappingfile"],
    # the GUI, the wizard, the IDE bridges and the launcher
    "gui/framework": ["mappingfile", "platform/help", "platform/hosts", "resources"],
    "gui/methods": ["gui/framework"],
    "gui/notebooks": ["gui/methods"],
    "gui/session": ["gui/notebooks"],
    # the wizard is built on the framework beside the session window, which
    # reaches it only through framework/wizardgate.hpp
    "wizard": ["gui/framework", "platform/wayfarer"],
    "bridges": ["gui/session", "wizard"],
    "tools/launcher": ["bridges"],
    # test support shared by the tests of every module, and by the GUI's
    "testing": ["runtime/ida"],
    "testing/gui": ["testing", "platform/trellis-gui"],
}

# Include roots exported by the build, relative to the source root; used
# when no build tree is named.
INCLUDE_ROOTS = ["", "platform", "runtime", "gui", "templates/engine/include", "testing/include",
                 "testing/gui/include"]

# Folders that sit above everything and are not checked.
UNCHECKED = ("bench", "samples")
# Folders of a checkout that hold outputs, never sources (outside git).
OUTPUTS = ("out", "work")

SOURCE_SUFFIXES = (".cpp", ".hpp", ".h", ".cc", ".hh")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


def layer_of(path):
    """The layer folder a source path belongs to (longest match), or None."""
    best = None
    for folder in LAYERS:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


# The place of every file in a tests/ folder: above everything.
TESTS = "tests"


def place_of(rel):
    """The place of a source-root path: its layer folder, TESTS for a file
    in a tests/ folder (a test fixture's header is not its module's), the
    folder's name for bench and samples, or None when the map names no
    folder of it."""
    if "tests" in rel.split("/")[:-1]:
        return TESTS
    for folder in UNCHECKED:
        if rel == folder or rel.startswith(folder + "/"):
            return folder
    return layer_of(rel)


def above_everything(place):
    return place == TESTS or place in UNCHECKED


def reachable(folder, seen=None):
    """Every folder that folder may include from, itself included."""
    if seen is None:
        seen = set()
    if folder in seen:
        return seen
    seen.add(folder)
    for below in LAYERS[folder]:
        reachable(below, seen)
    return seen


def find_cycle(edges):
    """One loop among the folder edges, as a list of folders, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def source_files(root, compiled=()):
    """The source-root paths of the sources to check, sorted: those git
    tracks and those the build compiled (compiled, source-root paths)."""
    try:
        listed = subprocess.run(["git", "-C", root, "ls-files", "-z"], check=True, capture_output=True).stdout
        paths = [p for p in listed.decode("utf-8", "replace").split("\0") if p]
    except (OSError, subprocess.CalledProcessError):
        paths = []
        for dirpath, dirnames, filenames in os.walk(root):
            rel_dir = os.path.relpath(dirpath, root)
            rel_dir = "" if rel_dir == "." else rel_dir
            dirnames[:] = [d for d in dirnames
                           if not d.startswith(".") and not d.startswith("build")
                           and not (rel_dir == "" and d in OUTPUTS)]
            paths.extend(os.path.join(rel_dir, f) for f in filenames)
    paths = set(paths) | set(compiled)
    checked = []
    for path in paths:
        parts = path.split("/")
        if not path.endswith(SOURCE_SUFFIXES) or "tests" in parts[:-1]:
            continue
        if any(path == u or path.startswith(u + "/") for u in UNCHECKED):
            continue
        if not os.path.isfile(os.path.join(root, path)):
            continue  # deleted in the work tree
        checked.append(path)
    return sorted(checked)


def compiler_roots(root, build):
    """Include roots per source file and per layer folder, from the build's
    compile_commands.json, as source-root paths; roots outside the source
    tree (system and Qt headers) are left out. Roots in the build tree that
    are links into the source tree count as the folders they link to."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as listing:
        entries = json.load(listing)
    real_root = os.path.realpath(root)
    real_build = os.path.realpath(build)
    by_file, by_folder = {}, {}
    for entry in entries:
        words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        directory = entry.get("directory", build)
        roots = []
        for i, word in enumerate(words):
            path = None
            if word in ("-I", "-isystem", "-iquote") and i + 1 < len(words):
                path = words[i + 1]
            elif word.startswith("-I") and len(word) > 2:
                path = word[2:]
            if path is None:
                continue
            real = os.path.realpath(os.path.join(directory, path))
            if real.startswith(real_build + os.sep):
                if os.path.isdir(real):
                    roots.extend(linked_roots(real, real_root))
            elif real == real_root or real.startswith(real_root + os.sep):
                inside = os.path.relpath(real, real_root)
                roots.append("" if inside == "." else inside)
        compiled = os.path.realpath(os.path.join(directory, entry["file"]))
        sources = batched_sources(compiled) if compiled.startswith(real_build + os.sep) else [compiled]
        for source in sources:
            if not source.startswith(real_root + os.sep) or source.startswith(real_build + os.sep):
                continue
            rel = os.path.relpath(source, real_root)
            if "tests" in rel.split(os.sep)[:-1]:
                continue  # tests sit above everything and are not checked
            # A source that several targets compile gets the paths of each.
            own = by_file.setdefault(rel, [])
            own.extend(r for r in roots if r not in own)
            folder = layer_of(rel)
            if folder is not None:
                merged = by_folder.setdefault(folder, [])
                merged.extend(r for r in roots if r not in merged)
    return by_file, by_folder


def batched_sources(batch):
    """The files a source that the build generated includes by path (the
    sources of a unity batch), as real paths."""
    found = []
    try:
        with open(batch, encoding="utf-8", errors="replace") as text:
            for line in text:
                match = INCLUDE.match(line)
                name = match and (match.group(1) or match.group(2))
                if name:
                    path = os.path.realpath(os.path.join(os.path.dirname(batch), name))
                    if os.path.isfile(path):
                        found.append(path)
    except OSError:
        pass  # a batch not generated yet: nothing to map
    return found


LINKED_ROOTS = {}


def linked_roots(real, real_root):
    """Source-tree folders that the links under a build-tree include root
    stand for: a link a/b/c.hpp -> <root>/x/a/b/c.hpp makes <root>/x a root."""
    if real in LINKED_ROOTS:
        return LINKED_ROOTS[real]
    found = LINKED_ROOTS.setdefault(real, [])
    for dirpath, _, filenames in os.walk(real):
        for name in filenames:
            link = os.path.join(dirpath, name)
            target = os.path.realpath(link)
            if not target.startswith(real_root + os.sep):
                continue
            inner = os.path.relpath(link, real)
            if target.endswith(os.sep + inner):
                base = os.path.relpath(target[:-len(inner) - 1], real_root)
                base = "" if base == "." else base
                if base not in found:
                    found.append(base)
    return found


class Build:
    """What a build tree saw: the objects it compiled with the sources and
    the headers of each, and the targets it linked."""

    def __init__(self, root, build, target="all"):
        self.root = os.path.realpath(root)
        self.build = os.path.realpath(build)
        self.target = target
        with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as listing:
            entries = json.load(listing)
        # object (real path) -> the file compiled into it, and the files
        # its command line includes first (-include), as real paths
        self.compiled, self.forced = {}, {}
        for entry in entries:
            words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
            directory = entry.get("directory", build)
            if "-o" in words:
                output = os.path.realpath(os.path.join(directory, words[words.index("-o") + 1]))
                self.compiled[output] = os.path.realpath(os.path.join(directory, entry["file"]))
                self.forced[output] = [os.path.realpath(os.path.join(directory, words[i + 1]))
                                       for i, word in enumerate(words[:-1]) if word == "-include"]
        # A tree that ninja did not build (or a bare compile_commands.json)
        # has no record: only its include paths are read.
        self.ninja = os.path.isfile(os.path.join(build, "build.ninja"))
        self.headers = self._deps() if self.ninja else {}

    def where(self, path):
        """(kind, place) of a real path: ("source", place) in the source tree,
        ("build", place) for a file the build generated in a folder of its
        own, ("machinery", None) for CMake's own files (unity batches,
        precompiled headers), ("system", None) outside both trees."""
        if path.startswith(self.build + os.sep):
            rel = os.path.relpath(path, self.build)
            if "/CMakeFiles/" in "/" + rel:
                return "machinery", None
            return "build", place_of(rel)
        if path.startswith(self.root + os.sep):
            return "source", place_of(os.path.relpath(path, self.root))
        return "system", None

    def rel(self, path):
        base = self.build if path.startswith(self.build + os.sep) else self.root
        prefix = "BUILD/" if base == self.build else ""
        return prefix + os.path.relpath(path, base)

    def _deps(self):
        """{object: [real paths of what it was compiled from]} from ninja's
        record of the compiler's dependency files."""
        run = subprocess.run(["ninja", "-C", self.build, "-t", "deps"], capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"check-layers: ninja -t deps failed in {self.build}:\n{run.stderr}")
        record, current = {}, None
        for line in run.stdout.splitlines():
            if not line.strip():
                continue
            if not line[0].isspace():
                current = os.path.realpath(os.path.join(self.build, line.split(": #deps")[0]))
                record[current] = []
            elif current is not None:
                record[current].append(os.path.realpath(os.path.join(self.build, line.strip())))
        return record

    def sources(self, obj):
        """The sources an object compiles: its file, or the sources of its
        unity batch; none for a precompiled header's own object."""
        compiled = self.compiled.get(obj)
        if compiled is None:
            return []
        if compiled.startswith(self.build + os.sep):
            if os.path.basename(compiled).startswith("cmake_pch"):
                return []
            return batched_sources(compiled)
        return [compiled]

    def dependencies(self, obj):
        """The files an object was compiled from, with the headers of the
        precompiled header it used, which the compiler's record of the
        object leaves out: what the compile of the header (the cmake_pch.hxx
        that the command line includes first, made into .gch) read."""
        found = list(self.headers.get(obj, []))
        for forced in self.forced.get(obj, []):
            found.append(forced)
            if os.path.basename(forced).startswith("cmake_pch"):
                found.extend(self.headers.get(forced + ".gch", []))
        return found

    def folders(self, obj):
        """The places of an object's sources; a source the build generated
        counts for the folder it was generated in."""
        found = set()
        for source in self.sources(obj):
            kind, where = self.where(source)
            if kind == "source" or (kind == "build" and where is not None):
                found.add(where)
        return found

    def own_sources(self):
        """The source-root paths of the sources in the source tree that the
        build compiled."""
        return {os.path.relpath(source, self.root) for obj in self.compiled for source in self.sources(obj)
                if self.where(source)[0] == "source"}


def check_readme(root, problems):
    """The README's Layout section names every folder of the map, and its
    table only folders of the map, each in a row no lower than the rows of
    the folders the map has it use: the map is the one list of layers."""
    path = os.path.join(root, "README.md")
    if not os.path.isfile(path):
        return
    with open(path, encoding="utf-8") as readme:
        text = readme.read()
    start = text.find("\n## Layout")
    if start < 0:
        return
    end = text.find("\n## ", start + 1)
    section = text[start:end if end > 0 else len(text)]
    named = set(re.findall(r"`([\w./-]+)`", section))
    for folder in LAYERS:
        if folder not in named:
            problems.append(f"README.md: the Layout section does not name {folder}, which the layer map holds")
    row_of = {}
    rows = [line for line in section.splitlines() if line.startswith("|")]
    for number, line in enumerate(rows):
        for name in re.findall(r"`([\w./-]+)`", line):
            if os.path.isdir(os.path.join(root, name)) and name not in LAYERS:
                problems.append(f"README.md: the Layout table names {name}, which the layer map does not hold")
        cells = line.split("|")
        # The folders column places each folder in a row; the table goes
        # from the bottom up.
        for name in re.findall(r"`([\w./-]+)`", cells[2] if len(cells) > 2 else ""):
            if name in LAYERS:
                row_of.setdefault(name, (number, cells[1].strip()))
    for folder, (number, row) in sorted(row_of.items()):
        for below in LAYERS[folder]:
            if below in row_of and row_of[below][0] > number:
                problems.append(f"README.md: the Layout table puts {folder} in the row \"{row}\", below "
                                f"{below} (\"{row_of[below][1]}\"), which the layer map has it use")


def allowed_from(folders):
    allowed = set()
    for folder in folders:
        allowed |= reachable(folder)
    return allowed


def checked_folders(folders):
    """The layer folders of a set of places, or None when an object of them
    is not checked (a test's, a sample's, or of a folder outside the map,
    which is reported as such)."""
    if not folders or any(f is None or above_everything(f) for f in folders):
        return None
    return folders


def check_headers(build, problems, edges):
    """Each object's headers against the folders of its sources."""
    reported = set()
    mixed = set()
    for obj in sorted(build.headers):
        folders = checked_folders(build.folders(obj))
        if folders is None:
            continue
        if len(folders) > 1:
            mixed.add(tuple(sorted(folders)))
        allowed = allowed_from(folders)
        owner = " and ".join(sorted(folders))
        for path in build.dependencies(obj):
            kind, where = build.where(path)
            if kind in ("system", "machinery") or where in folders:
                continue
            name = build.rel(path)
            if (owner, name) in reported:
                continue
            if where is None:
                reported.add((owner, name))
                problems.append(f"{owner} was compiled with {name}, in a folder the layer map does not name")
            elif above_everything(where) or where not in allowed:
                reported.add((owner, name))
                problems.append(f"{owner} was compiled with {name} from {where}, which is not below it")
            if where is not None and len(folders) == 1:
                edges.setdefault(next(iter(folders)), set()).add(where)
    return sorted(mixed)


# Symbol kinds nm gives a strong definition; weak ones (W, V, u: inline
# functions, template instances) every object that uses them may hold.
STRONG = set("TDBRGSC")
# Kinds of a symbol an object asks for: a plain reference, and a weak one
# (w, v), the usual form of an optional hook, which calls the code wherever
# it is defined.
UNDEFINED = set("Uwv")


def check_made(build, problems):
    """Each object of a checked folder that the build lists but has not
    made: its headers, symbols and links were never read."""
    run = subprocess.run(["ninja", "-C", build.build, "-t", "inputs", build.target], capture_output=True, text=True)
    if run.returncode != 0:
        problems.append(f"ninja cannot list the inputs of {build.target} in {build.build}:\n{run.stderr}")
        return
    expected = {os.path.realpath(os.path.join(build.build, line)) for line in run.stdout.splitlines()}
    missing = [obj for obj in sorted(build.compiled) if obj in expected
               and not os.path.isfile(obj) and checked_folders(build.folders(obj)) is not None]
    for obj in missing[:20]:
        problems.append(f"{build.rel(obj)} (of {', '.join(build.rel(s) for s in build.sources(obj))}) is listed in "
                        "compile_commands.json but the build has not made it: build the tree first")
    if len(missing) > 20:
        problems.append(f"... and {len(missing) - 20} more object(s) the build has not made")
    # An object older than a file it was compiled from holds the includes
    # and calls of before the change: what it says is no longer the tree's.
    mtimes = {}

    def mtime(path):
        if path not in mtimes:
            try:
                mtimes[path] = os.stat(path).st_mtime_ns
            except OSError:
                mtimes[path] = None
        return mtimes[path]

    stale = []
    for obj in sorted(build.compiled):
        if not os.path.isfile(obj) or checked_folders(build.folders(obj)) is None:
            continue
        inputs = [build.compiled[obj], *build.sources(obj), *build.dependencies(obj)]
        newer = [(mtime(f), f) for f in inputs if (mtime(f) or 0) > mtime(obj)]
        if newer:
            stale.append((obj, max(newer)[1]))
    for obj, newer in stale[:20]:
        problems.append(f"{build.rel(obj)} (of {', '.join(build.rel(s) for s in build.sources(obj))}) is older "
                        f"than {build.rel(newer)}: rebuild the tree first")
    if len(stale) > 20:
        problems.append(f"... and {len(stale) - 20} more object(s) older than what they were compiled from")


def check_symbols(build, problems, edges):
    """Each object's undefined symbols against the folders whose objects
    alone define them."""
    objects = [obj for obj in sorted(build.headers) if os.path.isfile(obj)]
    defined, undefined, folders_of = {}, {}, {}
    for obj in objects:
        folders = build.folders(obj)
        if not folders or any(f is None for f in folders):
            continue
        folders_of[obj] = folders
    listed = list(folders_of)
    for start in range(0, len(listed), 200):
        chunk = listed[start:start + 200]
        run = subprocess.run(["nm", "-P", "-A", *chunk], capture_output=True, text=True)
        for line in run.stdout.splitlines():
            head, _, rest = line.partition(": ")
            words = rest.split()
            if len(words) < 2 or head not in folders_of:
                continue
            symbol, kind = words[0], words[1]
            if kind in UNDEFINED:
                undefined.setdefault(head, set()).add(symbol)
            elif kind in STRONG and not any(above_everything(f) for f in folders_of[head]):
                defined.setdefault(symbol, set()).update(folders_of[head])
    uses = {}
    for obj, symbols in undefined.items():
        folders = checked_folders(folders_of[obj])
        if folders is None:
            continue
        allowed = allowed_from(folders)
        owner = " and ".join(sorted(folders))
        for symbol in symbols:
            definers = defined.get(symbol)
            if not definers or definers & folders:
                continue
            if len(folders) == 1:
                for definer in definers:
                    edges.setdefault(owner, set()).add(definer)
            if not definers & allowed:
                uses.setdefault((owner, " and ".join(sorted(definers))), set()).add(symbol)
    for (owner, definers), symbols in sorted(uses.items()):
        names = demangle(sorted(symbols))
        problems.append(f"{owner} uses {len(names)} symbol(s) that only {definers} defines, which is not below it: "
                        + "; ".join(names[:8]) + (" ..." if len(names) > 8 else ""))


def demangle(symbols):
    try:
        run = subprocess.run(["c++filt"], input="\n".join(symbols), capture_output=True, text=True, check=True)
        return run.stdout.splitlines()
    except (OSError, subprocess.CalledProcessError):
        return symbols


LINK_RULE = re.compile(r"^build (.+?): (\w+_LINKER__\S+?) (.*)$")


def check_links(build, problems, edges):
    """The libraries each library and program links (build.ninja's link
    lines) against the folders of their objects."""
    targets, outputs, links = {}, {}, {}
    current = None
    with open(os.path.join(build.build, "build.ninja"), encoding="utf-8") as ninja:
        for line in ninja:
            line = line.rstrip("\n")
            match = LINK_RULE.match(line)
            if match:
                output = os.path.realpath(os.path.join(build.build, match.group(1).split(" ")[0].replace("$ ", " ")))
                inputs = match.group(3).split(" | ")[0].split(" || ")[0].split()
                objects = [os.path.realpath(os.path.join(build.build, i)) for i in inputs if i.endswith(".o")]
                targets[output] = objects
                outputs[os.path.basename(output)] = output
                current = output
                continue
            if current is not None and line.startswith("  LINK_LIBRARIES = "):
                links[current] = shlex.split(line.split("=", 1)[1])
            elif not line.startswith("  "):
                current = None
    names = {}
    for output in targets:
        names[output] = os.path.basename(output)
    for output, objects in sorted(targets.items()):
        folders = set()
        for obj in objects:
            folders |= build.folders(obj)
        folders = checked_folders(folders)
        if folders is None:
            continue
        allowed = allowed_from(folders)
        for word in links.get(output, []):
            if word.startswith("-"):
                continue
            linked = os.path.realpath(os.path.join(build.build, word))
            if linked not in targets:
                linked = outputs.get(os.path.basename(word))
            if linked is None or linked == output:
                continue
            theirs = set()
            for obj in targets[linked]:
                theirs |= build.folders(obj)
            theirs -= folders
            # A library of several folders (zoraui10: the GUI's framework
            # up to its session window) may be linked for its lowest ones;
            # which of them are used, the symbols tell.
            if not theirs or (theirs & allowed and not any(f is None or above_everything(f) for f in theirs)):
                continue
            problems.append(f"{build.rel(output)} ({' and '.join(sorted(folders))}) links {build.rel(linked)} "
                            f"({' and '.join(sorted(str(f) for f in theirs))}), which is not below it")


INCLUDES = {}


def includes_of(root, rel):
    """The includes of one source as (line number, quoted, name)."""
    if rel not in INCLUDES:
        found = []
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if match:
                    quoted = match.group(1) is not None
                    found.append((number, quoted, match.group(1) if quoted else match.group(2)))
        INCLUDES[rel] = found
    return INCLUDES[rel]


def include_contexts(root, files, from_build, by_file, by_folder):
    """{source: [include roots, ...]}: every list of roots a source is
    compiled with. A compiled source has its own; a header has those of its
    folder and, besides, those of every source that includes it, directly
    or through other headers, since the compiler resolves the header's
    includes with the paths of the source it compiles. A header reached
    only with another folder's paths may reach files that its own folder's
    paths do not."""
    known = set(files)
    contexts = {}
    for rel in files:
        if not from_build:
            roots = INCLUDE_ROOTS
        else:
            roots = by_file.get(rel) or by_folder.get(layer_of(rel)) or INCLUDE_ROOTS
        contexts[rel] = [tuple(roots)]
    pending = [(rel, roots) for rel in files for roots in contexts[rel]]
    while pending:
        rel, roots = pending.pop()
        rel_dir = os.path.dirname(rel)
        for _, quoted, name in includes_of(root, rel):
            target = resolve(root, rel_dir if quoted else None, name, roots)
            if target in known and roots not in contexts[target]:
                contexts[target].append(roots)
                pending.append((target, roots))
    return contexts


def main():
    parser = argparse.ArgumentParser(description="Checks that every folder depends only on folders below it.")
    parser.add_argument("--build", help="build tree whose record of what it compiled and linked is checked")
    parser.add_argument("--target", default="all", help="the target the build tree was built for (all)")
    parser.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(__file__), ".."))
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    for folder, below in LAYERS.items():
        for name in below:
            if name not in LAYERS:
                sys.exit(f"check-layers: {folder} names {name}, which is not in the layer map")

    build = None if args.build is None else Build(root, os.path.abspath(args.build), args.target)
    by_file, by_folder = ({}, {}) if args.build is None else compiler_roots(root, os.path.abspath(args.build))
    files = source_files(root, build.own_sources() if build is not None else ())
    problems = []
    checked = []
    for rel in files:
        if layer_of(rel) is None:
            problems.append(f"{rel}: its folder is not in the layer map of scripts/check-layers.py")
        else:
            checked.append(rel)
    contexts = include_contexts(root, checked, args.build is not None, by_file, by_folder)

    edges = {}
    reported = set()
    for rel in checked:
        rel_dir = os.path.dirname(rel)
        folder = layer_of(rel)
        allowed = reachable(folder)
        for number, quoted, name in includes_of(root, rel):
            for roots in contexts[rel]:
                target = resolve(root, rel_dir if quoted else None, name, roots)
                if target is None or (rel, number, target) in reported:
                    continue
                where = place_of(target)
                if where == folder:
                    continue
                if where is None:
                    reported.add((rel, number, target))
                    problems.append(f"{rel}:{number}: {folder} includes {name} from {os.path.dirname(target)}, "
                                    "a folder the layer map does not name")
                    continue
                edges.setdefault(folder, set()).add(where)
                if above_everything(where) or where not in allowed:
                    reported.add((rel, number, target))
                    problems.append(f"{rel}:{number}: {folder} includes {name} "
                                    f"from {where}, which is not below it")

    cxx = compiler_of(args.build)
    for rel in checked:
        check_macro_includes(root, rel, contexts[rel], cxx, problems, edges)

    check_readme(root, problems)
    mixed = []
    if build is not None and build.ninja:
        check_made(build, problems)
        mixed = check_headers(build, problems, edges)
        check_symbols(build, problems, edges)
        check_links(build, problems, edges)

    cycle = find_cycle({folder: below for folder, below in edges.items() if folder in LAYERS})
    if cycle:
        problems.append("folders depend on each other: " + " -> ".join(cycle))
    for folders in mixed:
        print(f"check-layers: note: {' and '.join(folders)} share unity batches, checked together here; "
              "a tree built without unity batches checks each source alone")
    for problem in problems:
        print(problem)
    if problems:
        print(f"check-layers: {len(problems)} problem(s)")
        return 1
    what = "what the build compiled and linked" if build is not None and build.ninja else "the include lines"
    print(f"check-layers: {len(edges)} folders depend only on folders below them ({what})")
    return 0


MACRO_INCLUDE = re.compile(r"^\s*#\s*include\s+[A-Za-z_]")


def compiler_of(build):
    """The C++ compiler the build used (compile_commands.json), or c++."""
    try:
        with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as listing:
            entry = json.load(listing)[0]
        words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        return words[0]
    except (OSError, ValueError, IndexError, KeyError, TypeError):
        return "c++"


def check_macro_includes(root, rel, contexts, cxx, problems, edges):
    """An include that names a macro is resolved by the preprocessor, with
    each list of include roots the file is compiled with: the build's record
    of an object's headers does not say which file included which, so a
    header that only a higher folder's objects compile could reach up
    through a macro unseen. A macro the file does not resolve itself is
    refused: what it includes depends on who includes it."""
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as source:
        lines = [number for number, line in enumerate(source, 1) if MACRO_INCLUDE.match(line)]
    if not lines:
        return
    folder = layer_of(rel)
    literal = {resolve(root, os.path.dirname(rel) if quoted else None, name, roots)
               for _, quoted, name in includes_of(root, rel) for roots in contexts}
    for roots in contexts:
        options = ["-I" + os.path.join(root, r) for r in roots]
        run = subprocess.run([cxx, "-std=c++20", "-x", "c++", "-E", "-H", "-o", os.devnull, "-iquote",
                              os.path.join(root, os.path.dirname(rel)), *options, os.path.join(root, rel)],
                             capture_output=True, text=True)
        reached = [line[2:].strip() for line in run.stderr.splitlines() if line.startswith(". ")]
        if run.returncode != 0 and not reached:
            problems.append(f"{rel}:{lines[0]}: {folder} includes through a macro that it does not resolve itself")
            return
        for path in reached:
            real = os.path.realpath(path)
            if not real.startswith(os.path.realpath(root) + os.sep):
                continue
            target = os.path.relpath(real, os.path.realpath(root))
            if target in literal:
                continue
            where = place_of(target)
            if where == folder:
                continue
            if where is not None:
                edges.setdefault(folder, set()).add(where)
            said = (f"{rel}:{lines[0]}: {folder} includes {target} through a macro, from "
                    f"{where or 'a folder the layer map does not name'}, which is not below it")
            if (where is None or above_everything(where) or where not in reachable(folder)) and said not in problems:
                problems.append(said)


def resolve(root, rel_dir, name, roots):
    """The source-root path of an include, or None when it is not ours;
    rel_dir is the including file's folder for a quoted include, None for
    one in angle brackets."""
    for base in ([rel_dir] if rel_dir is not None else []) + list(roots):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


if __name__ == "__main__":
    sys.exit(main())
