"""A small build tree of planted sources for the tests of the gate checks
that read what a build made: each source is compiled on its own at -O2
into an object, and compile_commands.json lists them as CMake would, so a
check run with --build on it reads those objects as it reads the real
tree's. The compiler and its flags (Qt's include paths among them) are
taken from a real build tree's compile_commands.json. Plants that open
with the same includes can share them precompiled (shared_head), which
spares each plant the parse of those headers and leaves its object as it
was.
"""
import json
import os
import shlex
import subprocess
from concurrent.futures import ThreadPoolExecutor

DROPPED = {"-o", "-c", "-MD", "-MT", "-MF", "-include", "-Winvalid-pch", "-Werror"}


def flags_of(build, containing):
    """(compiler, flags) of the first compile in build whose command line
    mentions containing, without its own output, source and dependency
    file; None where there is none."""
    try:
        with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as listing:
            entries = json.load(listing)
    except (OSError, ValueError):
        return None
    for entry in entries:
        words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        if containing not in " ".join(words):
            continue
        kept, skip = [], False
        for word in words[1:]:
            if skip:
                skip = False
                continue
            if word in ("-o", "-MT", "-MF", "-include"):
                skip = True
                continue
            if word in DROPPED or word.endswith(entry["file"]) or word.startswith("-fpch"):
                continue
            kept.append(word)
        return words[0], kept
    return None


class PlantedBuild:
    def __init__(self, root, build, compiler):
        self.root, self.build, self.compiler = root, build, compiler
        self.entries, self.pending, self.heads = [], [], []

    def add(self, rel, text, flags):
        source = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(source), exist_ok=True)
        with open(source, "w", encoding="utf-8") as out:
            out.write(text)
        obj = os.path.join(self.build, rel + ".o")
        os.makedirs(os.path.dirname(obj), exist_ok=True)
        words = [self.compiler, *flags, "-O2", "-o", obj, "-c", source]
        self.entries.append({"directory": self.build, "arguments": words, "file": source})
        self.pending.append(words)
        return obj

    def shared_head(self, text, flags):
        """flags, with the headers that text includes precompiled once for
        every plant compiled with the flags this returns. A plant still
        includes them itself (each header's guard makes that a no-op), and
        where the precompiled header cannot be used the compiler parses the
        headers as before."""
        header = os.path.join(self.build, f"planted_head{len(self.heads)}.hpp")
        self.heads.append(header)
        with open(header, "w", encoding="utf-8") as out:
            out.write(text)
        subprocess.run([self.compiler, *flags, "-O2", "-x", "c++-header", "-o", header + ".gch", header],
                       capture_output=True)
        return [*flags, "-include", header]

    def compile_as(self, source, flags):
        """Compiles a source that is already written (a unity batch in the
        build tree) at once and lists it."""
        obj = source + ".o"
        words = [self.compiler, *flags, "-O2", "-o", obj, "-c", source]
        self.entries.append({"directory": self.build, "arguments": words, "file": source})
        self.pending.append(words)
        return self.make()

    def make(self):
        """Compiles what was added since the last make, three at a time, and
        writes the listing; a list of the compiles that failed."""
        with ThreadPoolExecutor(3) as pool:
            runs = list(pool.map(lambda w: subprocess.run(w, capture_output=True, text=True), self.pending))
        failed = [" ".join(w[-1:]) + ":\n" + r.stderr for w, r in zip(self.pending, runs) if r.returncode != 0]
        self.pending = []
        with open(os.path.join(self.build, "compile_commands.json"), "w", encoding="utf-8") as out:
            json.dump(self.entries, out)
        return failed

    def remove(self, rel):
        self.entries = [e for e in self.entries if not e["file"].endswith("/" + rel)]
        with open(os.path.join(self.build, "compile_commands.json"), "w", encoding="utf-8") as out:
            json.dump(self.entries, out)
