#!/usr/bin/env python3
"""Checks that every folder of the system includes only from the layers below it.

Each source folder has a place in the layer map below: the folders it may
include from directly. A folder may include from those and, through them,
from everything further down; a folder not in the map, an include that
reaches up or sideways, and two folders that include each other are
errors. Tests (any tests/ folder), benchmarks and samples sit above
everything and are not checked.

Only sources that git tracks are read, so build trees, the installed tree
and generated sources never count (outside a git checkout every source
file is read, build*, out and work apart).

Includes are resolved as the compiler does: a quoted one beside the
including file first, then under the include paths the compiler is given;
one in angle brackets under those paths only, so that a header of the tree
reached through a private include path counts in either form. Those are
read from the build's compile_commands.json when a build tree is named, so
a private include path of one target cannot hide an upward include: a
source file uses its own paths, a header the paths of the sources of its
folder and those of every source that includes it, directly or through
other headers (a header of a low folder that a higher one includes is
compiled with the higher one's paths, and an include it makes may reach up
only through them). A unity build compiles batches that the build tree generates
(Unity/unity_N_cxx.cxx), each including several sources by their paths:
those sources use the paths of their batch. Without a build tree a fixed
list of the exported roots is used.
Includes that resolve to no file of the tree (system headers) are ignored.

Exits 1 and lists every offending include when the layering is broken.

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


def source_files(root):
    """The source-root paths of the sources to check, sorted."""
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
    parser = argparse.ArgumentParser(description="Checks that every folder includes only from below.")
    parser.add_argument("--build", help="build tree whose compile_commands.json gives the include paths")
    parser.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(__file__), ".."))
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    for folder, below in LAYERS.items():
        for name in below:
            if name not in LAYERS:
                sys.exit(f"check-layers: {folder} names {name}, which is not in the layer map")

    by_file, by_folder = ({}, {}) if args.build is None else compiler_roots(root, os.path.abspath(args.build))
    files = source_files(root)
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
                if target is None:
                    continue
                target_folder = layer_of(target)
                if target_folder is None or target_folder == folder:
                    continue
                edges.setdefault(folder, set()).add(target_folder)
                if target_folder not in allowed and (rel, number, target) not in reported:
                    reported.add((rel, number, target))
                    problems.append(f"{rel}:{number}: {folder} includes {name} "
                                    f"from {target_folder}, which is not below it")

    cycle = find_cycle(edges)
    if cycle:
        problems.append("folders include each other: " + " -> ".join(cycle))
    for problem in problems:
        print(problem)
    if problems:
        print(f"check-layers: {len(problems)} problem(s)")
        return 1
    print(f"check-layers: {len(edges)} folders include only from below")
    return 0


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
