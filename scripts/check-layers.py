#!/usr/bin/env python3
"""Checks that every folder of the system includes only from the layers below it.

Each source folder has a place in the layer map below: the folders it may
include from directly. A folder may include from those and, through them,
from everything further down; a folder not in the map, an include that
reaches up or sideways, and two folders that include each other are
errors. Tests (any tests/ folder), benchmarks and samples sit above
everything and are not checked.

Quoted includes are resolved as the compiler does: beside the including
file first, then under the include roots the build exports. Includes that
resolve to no file of the tree (system headers) are ignored.

Exits 1 and lists every offending include when the layering is broken.

    scripts/check-layers.py [SOURCE_ROOT]
"""
import os
import re
import sys

# folder: the folders it includes from directly. Lower layers first.
LAYERS = {
    # platform stand-ins and the runtime
    "platform/trellis": [],
    "platform/clients": ["platform/trellis"],
    "runtime/decimal": ["platform/trellis"],
    "runtime/ida": ["runtime/decimal", "platform/clients"],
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
    "gui/framework": ["mappingfile", "platform/help", "platform/hosts"],
    "gui/methods": ["gui/framework"],
    "gui/notebooks": ["gui/methods"],
    "gui/session": ["gui/notebooks"],
    "wizard": ["gui/session", "platform/wayfarer"],
    "bridges": ["wizard"],
    "tools/launcher": ["bridges"],
    # test support shared by the tests of every module, and by the GUI's
    "testing": ["runtime/ida"],
    "testing/gui": ["testing", "platform/trellis-gui"],
}

# Include roots exported by the build, relative to the source root.
INCLUDE_ROOTS = ["", "platform", "runtime", "gui", "templates/engine/include", "testing/include",
                 "testing/gui/include"]

# Folders that sit above everything and are not checked.
UNCHECKED = ("bench", "samples", "build")

SOURCE_SUFFIXES = (".cpp", ".hpp", ".h", ".cc", ".hh")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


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


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    for folder, below in LAYERS.items():
        for name in below:
            if name not in LAYERS:
                sys.exit(f"check-layers: {folder} names {name}, which is not in the layer map")

    problems = []
    edges = {}
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        rel_dir = "" if rel_dir == "." else rel_dir
        dirnames[:] = [d for d in dirnames
                       if not d.startswith(".") and d != "tests" and not d.startswith("build")
                       and os.path.join(rel_dir, d) not in UNCHECKED]
        for filename in sorted(filenames):
            if not filename.endswith(SOURCE_SUFFIXES):
                continue
            rel = os.path.join(rel_dir, filename)
            folder = layer_of(rel)
            if folder is None:
                problems.append(f"{rel}: its folder is not in the layer map of scripts/check-layers.py")
                continue
            allowed = reachable(folder)
            with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = resolve(root, rel_dir, match.group(1))
                    if target is None:
                        continue
                    target_folder = layer_of(target)
                    if target_folder is None or target_folder == folder:
                        continue
                    edges.setdefault(folder, set()).add(target_folder)
                    if target_folder not in allowed:
                        problems.append(f"{rel}:{number}: {folder} includes {match.group(1)} "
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


def resolve(root, rel_dir, name):
    """The source-root path of a quoted include, or None when it is not ours."""
    for base in [rel_dir] + INCLUDE_ROOTS:
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


if __name__ == "__main__":
    sys.exit(main())
