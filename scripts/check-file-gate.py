#!/usr/bin/env python3
"""Checks that the system's code opens, makes, renames and removes files only
through the file gate (platform/trellis/filegate.hpp and the replacedfile.hpp
beside it), which opens plain files only, never waits at a FIFO, makes
files exclusively and replaces them atomically.

What counts as going around it, in C and C++ sources outside the gate's own
files: the standard file streams (std::ifstream, std::ofstream,
std::fstream, std::filebuf), fopen and freopen, the system calls that open,
make, rename or remove a name (open, openat, creat, rename, renameat,
remove, unlink, unlinkat, mkdir, mkdirat, link, linkat, symlink, truncate,
mkfifo, mkstemp, tmpfile), std::remove and std::rename of a path, the std::filesystem calls
that change the disk (rename, remove, remove_all, copy, copy_file,
create_directory, create_directories, create_symlink, create_hard_link,
resize_file) and Qt's QFile, QSaveFile and QTemporaryFile objects and their
static remove, rename and copy. Comments and string literals are ignored;
a function of ours that is named like a system call (a window's open())
is told from a call of the system's by what stands before the name: a
member call, a qualified name other than the global one, and a declaration
are not calls of the system.

Tests (any tests/ folder), testing/, bench/, the fake IDE hosts and the
template sets' generated code (templates/java, templates/cpp) are not the
system's code and are not checked.

Only sources that git tracks are read (outside a git checkout every source
file is, build*, out and work apart).

Exits 1 and lists every bypass with its file and line.

    scripts/check-file-gate.py [SOURCE_ROOT]
"""
import os
import re
import sys

from sourcetext import blank_comments, tracked_files

GATE_FILES = {
    "platform/trellis/filegate.hpp",
    "platform/trellis/filegate.cpp",
    "platform/trellis/replacedfile.hpp",
    "platform/trellis/replacedfile.cpp",
}
SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".hxx", ".icc", ".inl")
# Prefixes of paths that are not the system's code.
EXEMPT_PREFIXES = ("testing/", "bench/", "templates/java/", "templates/cpp/", "platform/hosts/fake")

SYSTEM_CALLS = ("open", "open64", "openat", "openat64", "creat", "fopen", "freopen", "rename", "renameat",
                "renameat2", "remove", "unlink", "unlinkat", "mkdir", "mkdirat", "link", "linkat", "symlink",
                "symlinkat", "truncate", "mkfifo", "mkfifoat", "mknod", "mkstemp", "mkostemp", "mkstemps", "tmpfile",
                "tmpnam", "mktemp")
FILESYSTEM_CALLS = ("rename", "remove", "remove_all", "copy", "copy_file", "copy_symlink", "create_directory",
                    "create_directories", "create_symlink", "create_directory_symlink", "create_hard_link",
                    "resize_file")

STREAM = re.compile(r"\b(?:std\s*::\s*)?(?:basic_)?(?:i|o)?fstream\b|\b(?:std\s*::\s*)?(?:basic_)?filebuf\b|"
                    r"\bstdio_filebuf\b")
FILESYSTEM = re.compile(r"\b(?:std\s*::\s*)?(?:filesystem|fs)\s*::\s*(" + "|".join(FILESYSTEM_CALLS) + r")\s*\(")
STD_CALL = re.compile(r"\bstd\s*::\s*(remove|rename|fopen|freopen)\s*\(")
QT_FILE = re.compile(r"\bQ(?:Save|Temporary)?File\b\s*(?:::\s*(?:remove|rename|copy|link)\s*\(|[\w*&{(])")
INCLUDE = re.compile(r"^[ \t]*#[ \t]*include\b.*$", re.MULTILINE)
NAMED_CALL = re.compile(r"(::\s*)?\b(" + "|".join(SYSTEM_CALLS) + r")\s*\(")
# Words after which a name and "(" are a call, not a declaration.
CALL_WORDS = {"return", "else", "case", "co_return", "throw", "do"}


def blank_comments_and_strings(text):
    """The text with comments, string and character literals replaced by
    spaces (line breaks kept, so lines still count)."""
    return blank_comments(text, blank_strings=True)


def arguments_of(text, open_paren):
    """The number of top-level arguments of the call whose "(" is at open_paren."""
    depth, count, seen = 0, 1, False
    for c in text[open_paren:]:
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                return count if seen else 0
        elif c == "," and depth == 1:
            count += 1
        elif not c.isspace() and depth >= 1:
            seen = True
    return count


def kind_of(text, match):
    """What the name at match is: "system" for a call of the system's
    function, "declared" for a declaration or a definition of a function
    of ours by that name, "other" for a member call or another scope's
    function."""
    before = text[max(0, match.start() - 200):match.start()].rstrip()
    if match.group(1):
        # "::open(": global only when no name stands before the "::";
        # "Window::open(" is ours.
        return "declared" if re.search(r"[\w>]$", before) else "system"
    if re.search(r"(\.|->|::|~)$", before):
        return "other"
    word = re.search(r"(\w+)\s*[*&]?$", before)
    if word and not before.endswith("&&") and word.group(1) not in CALL_WORDS:
        return "declared"  # "void open(", "IString& open(", "Foo* open("
    return "system"


def declared_names(code):
    """The names of the system's calls that the code declares or defines a
    function of its own by: a bare call of one of those inside it is a call
    of that function (a member called without this->)."""
    return {m.group(2) for m in NAMED_CALL.finditer(code) if kind_of(code, m) == "declared"}


def bypasses(text, companion=""):
    """(line, what) for each way around the gate in the text of a source;
    companion is the text of its header, whose declarations count as its own."""
    code = INCLUDE.sub(lambda m: " " * len(m.group(0)), blank_comments_and_strings(text))
    own = declared_names(code) | declared_names(blank_comments_and_strings(companion))
    found = []

    def line_of(offset):
        return code.count("\n", 0, offset) + 1

    for match in STREAM.finditer(code):
        found.append((line_of(match.start()), "file stream " + re.sub(r"\s", "", match.group(0))))
    for match in FILESYSTEM.finditer(code):
        found.append((line_of(match.start()), "std::filesystem::" + match.group(1)))
    for match in STD_CALL.finditer(code):
        name = match.group(1)
        # std::remove of a range is the algorithm; of one path, the file.
        if name == "remove" and arguments_of(code, match.end() - 1) != 1:
            continue
        found.append((line_of(match.start()), "std::" + name))
    for match in QT_FILE.finditer(code):
        found.append((line_of(match.start()), re.sub(r"\s", "", match.group(0)).rstrip("({&*")))
    for match in NAMED_CALL.finditer(code):
        if kind_of(code, match) == "system" and (match.group(1) or match.group(2) not in own):
            found.append((line_of(match.start()), match.group(2) + "()"))
    return sorted(set(found))


def tracked_sources(root):
    return sorted(p for p in tracked_files(root) if p.endswith(SOURCE_SUFFIXES))


def is_checked(path):
    if path in GATE_FILES or path.startswith(EXEMPT_PREFIXES):
        return False
    return "tests" not in path.split("/")[:-1]


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    failures = []
    for path in tracked_sources(root):
        if not is_checked(path):
            continue
        try:
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
                text = source.read()
        except OSError:
            continue
        companion = ""
        stem, suffix = os.path.splitext(path)
        if suffix not in (".h", ".hh", ".hpp", ".hxx"):
            for header in (".hpp", ".h", ".hh", ".hxx"):
                try:
                    with open(os.path.join(root, stem + header), encoding="utf-8", errors="replace") as source:
                        companion = source.read()
                    break
                except OSError:
                    pass
        for line, what in bypasses(text, companion):
            failures.append(f"{path}:{line}: {what} outside the file gate (trellis/filegate.hpp)")
    for failure in failures:
        print(failure)
    if failures:
        print(f"{len(failures)} file operation(s) go around the file gate", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
