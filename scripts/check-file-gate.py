#!/usr/bin/env python3
"""Checks that the system's code opens, makes, renames and removes files only
through the file gate (platform/trellis/filegate.hpp and the replacedfile.hpp
beside it), which opens plain files only, never waits at a FIFO, makes
files exclusively and replaces them atomically.

With a build tree (--build), the rule is read from what the build made:
each object of the system's code that is not the gate's own must leave
none of the gate's functions for the linker to find (nm), whether it asks
for one plainly or through a weak reference. Those are the C library's
calls that open, make, rename or remove a name, run a command or a
program, change a file's permissions, times or extended attributes (open,
fopen64, rename, unlink, rmdir, mkdtemp, popen, system, execve,
posix_spawn, chmod, utimensat, setxattr ...), the calls that reach any of
those unnamed (dlopen and dlsym, which find a function by its name at run
time, and syscall, save a futex: std::atomic's wait and notify make one
from the standard library's headers), the standard file streams (with any character traits:
every one of them opens through std::__basic_file), the std::filesystem
operations that change the disk, and Qt's readers and writers of files:
QFile, QSaveFile and QTemporaryFile objects, QDir's making and removing,
QSettings on a path, icons, pixmaps and images read from a path or saved
to one, the image, document and PDF writers, QProcess, the file-system
model's making, renaming and removing, and the text browser's setSource
and loadResource (which read the page from the disk as they like).
However the call was spelt (an alias, a using-directive, a member pointer,
a call an inline function of a header brings in), the object asks the
linker for the same name. The gate's sources are each compiled on their
own, so only their objects are exempt. A few other sources may make one
kind of call that the gate does not offer (ALLOWED_CALLS: the module
loader's dlopen and dlsym, a program started without a shell); they too
are compiled on their own, and may make only the calls listed for them.

The build cannot see a source it did not compile (a GUI folder in a tree
built without the GUI, a template set's text); those tracked sources are
read as text instead, as is every source when no build tree is named.
What the text reading counts as a bypass: the standard file streams,
fopen and freopen, the system calls that open, make, rename or remove a
name, std::remove and std::rename of a path, the std::filesystem calls
that change the disk and Qt's QFile, QSaveFile and QTemporaryFile objects
and their static remove, rename and copy. Comments and string literals are
ignored; a function of ours named like a system call (a window's open())
is told from a call of the system's by what stands before the name. The
text reading sees the C library's calls above by name, and Qt's process,
image, document and PDF writers and the file-system model as objects; what
only a type tells apart (an image's save()) it leaves to the objects.

Tests (any tests/ folder), testing/, bench/, the fake IDE hosts and the
template sets' generated code (templates/java, templates/cpp) are not the
system's code and are not checked.

Exits 1 and lists every bypass with its file (and line, read as text).

    scripts/check-file-gate.py [--build BUILD_DIR] [SOURCE_ROOT]
"""
import argparse
import os
import re
import subprocess
import sys

from builtobjects import BuiltObjects, batched_gate_sources, looked_up_names
from sourcetext import blank_comments, tracked_files

GATE_FILES = {
    "platform/trellis/filegate.hpp",
    "platform/trellis/filegate.cpp",
    "platform/trellis/replacedfile.hpp",
    "platform/trellis/replacedfile.cpp",
    # Qt's readers of files, fed by the gate: a text browser whose pages and
    # images are read through it.
    "platform/trellis-gui/gatedreads.hpp",
    "platform/trellis-gui/gatedreads.cpp",
}
SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".hxx", ".icc", ".inl")
# Prefixes of paths that are not the system's code.
EXEMPT_PREFIXES = ("testing/", "bench/", "templates/java/", "templates/cpp/", "platform/hosts/fake")

# The C library's calls that run a program, reach a function by its name
# at run time, or change a file's times and extended attributes.
PROGRAM_CALLS = ("popen", "system", "execve", "execv", "execvp", "execvpe", "execl", "execlp", "execle", "fexecve",
                 "execveat", "posix_spawn", "posix_spawnp")
LOOK_UP_CALLS = ("dlopen", "dlmopen", "dlsym", "dlvsym", "syscall")
# Opening a file by a handle that name_to_handle_at made of its name.
HANDLE_CALLS = ("open_by_handle_at", "name_to_handle_at")
ATTRIBUTE_CALLS = ("utimensat", "futimens", "futimesat", "utimes", "lutimes", "futimes", "utime", "setxattr",
                   "lsetxattr", "fsetxattr", "getxattr", "lgetxattr", "fgetxattr", "listxattr", "llistxattr",
                   "flistxattr", "removexattr", "lremovexattr", "fremovexattr")
SYSTEM_CALLS = ("open", "open64", "openat", "openat64", "creat", "fopen", "freopen", "rename", "renameat",
                "renameat2", "remove", "unlink", "unlinkat", "mkdir", "mkdirat", "link", "linkat", "symlink",
                "symlinkat", "truncate", "mkfifo", "mkfifoat", "mknod", "mkstemp", "mkostemp", "mkstemps", "tmpfile",
                "tmpnam", "mktemp") + PROGRAM_CALLS + LOOK_UP_CALLS + ATTRIBUTE_CALLS + HANDLE_CALLS
# Sources that may make a call the gate does not offer, and which: each is
# compiled on its own (SKIP_UNITY_BUILD_INCLUSION), so that the allowance
# stays its own, and every other call of the gate's is a bypass there too.
ALLOWED_CALLS = {
    # the module loader: loads a module by its file name and finds its
    # entry points by name
    "platform/trellis/imodule.cpp": ("dlopen()", "dlsym()"),
    # the Skarn client opens the driver manager privately and forwards to it
    "platform/clients/skarncli.cpp": ("dlopen()", "dlsym()"),
    # the environment starts a program without a shell
    "core/model/codaenv.cpp": ("posix_spawnp()",),
}
FILESYSTEM_CALLS = ("rename", "remove", "remove_all", "copy", "copy_file", "copy_symlink", "create_directory",
                    "create_directories", "create_symlink", "create_directory_symlink", "create_hard_link",
                    "resize_file")

STREAM = re.compile(r"\b(?:std\s*::\s*)?(?:basic_)?(?:i|o)?fstream\b|\b(?:std\s*::\s*)?(?:basic_)?filebuf\b|"
                    r"\bstdio_filebuf\b")
FILESYSTEM = re.compile(r"\b(?:std\s*::\s*)?(?:filesystem|fs)\s*::\s*(" + "|".join(FILESYSTEM_CALLS) + r")\s*\(")
STD_CALL = re.compile(r"\bstd\s*::\s*(remove|rename|fopen|freopen)\s*\(")
QT_FILE = re.compile(r"\bQ(?:Save|Temporary)?File\b\s*(?:::\s*(?:remove|rename|copy|link)\s*\(|[\w*&{(])")
# Qt's writers and processes: an object made or a static function called.
QT_WRITER = re.compile(r"\bQ(?:Process|ImageWriter|TextDocumentWriter|PdfWriter)\b\s*(?:::\s*\w+\s*\(|[\w*&{(])|"
                       r"\bnew\s+QFileSystemModel\b|\bQFileSystemModel\s+\w+\s*[;({]")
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
        # "return ::unlink(" is global all the same.
        word = re.search(r"(\w+)$", before)
        if word and word.group(1) in CALL_WORDS:
            return "system"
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
    for match in QT_WRITER.finditer(code):
        found.append((line_of(match.start()), re.sub(r"\s+", " ", match.group(0)).rstrip("({&*; ")))
    for match in NAMED_CALL.finditer(code):
        if kind_of(code, match) == "system" and (match.group(1) or match.group(2) not in own):
            found.append((line_of(match.start()), match.group(2) + "()"))
    return sorted(set(found))


# The C library's calls that only the gate makes: opening, making, renaming
# and removing names (with the large-file and fortified spellings), temporary
# files and folders, permissions, and running a command through the shell;
# besides, those the gate does not make at all: running a program, reaching
# a function by its name, a file's times and extended attributes.
LIBRARY_CALLS = set(PROGRAM_CALLS + LOOK_UP_CALLS + ATTRIBUTE_CALLS + HANDLE_CALLS) | {
    "open", "open64", "__open_2", "__open64_2", "openat", "openat64", "__openat_2", "__openat64_2", "creat",
    "creat64", "fopen", "fopen64", "freopen", "freopen64", "popen", "system", "rename", "renameat", "renameat2",
    "remove", "unlink", "unlinkat", "rmdir", "mkdir", "mkdirat", "link", "linkat", "symlink", "symlinkat",
    "truncate", "truncate64", "mkfifo", "mkfifoat", "mknod", "mknodat", "mkstemp", "mkstemp64", "mkostemp",
    "mkostemp64", "mkstemps", "mkstemps64", "mkostemps", "mkdtemp", "tmpfile", "tmpfile64", "tmpnam", "tmpnam_r",
    "tempnam", "mktemp", "chmod", "fchmodat", "lchmod", "chown", "lchown", "fchownat",
    # the C library's own names of the same functions, exported beside them
    "__open", "__open64", "_IO_fopen", "_IO_popen", "__libc_system", "creat64",
}


def library_aliases(calls):
    """The names the C library exports at the address of one of calls
    (_IO_fopen beside fopen, __open64 beside open): an object that asks
    for one of them calls the function all the same. Read from the
    libc.so.6 the compiler links; none where it cannot be read."""
    try:
        path = subprocess.run(["c++", "-print-file-name=libc.so.6"], capture_output=True, text=True).stdout.strip()
        run = subprocess.run(["nm", "-D", "--defined-only", path or "libc.so.6"], capture_output=True, text=True)
    except OSError:
        return set()
    names_at = {}
    for line in run.stdout.splitlines():
        words = line.split()
        if len(words) == 3 and words[1] in "TtWiI":
            names_at.setdefault(words[0], set()).add(words[2].split("@", 1)[0])
    return {alias for names in names_at.values() if names & calls for alias in names} - calls


LIBRARY_CALLS |= library_aliases(LIBRARY_CALLS)
# std::filesystem's operations that change the disk.
FILESYSTEM_CHANGES = FILESYSTEM_CALLS + ("permissions", "rename", "last_write_time")
# Qt's readers and writers of files, by demangled name.
QT_SYMBOLS = re.compile(
    r"^(?:QFile|QSaveFile|QTemporaryFile|QTemporaryDir|QLockFile|QFileDevice|QImageReader|QImageWriter)::"
    r"|^QDir::(?:mkdir|mkpath|rmdir|rmpath|remove|rename|removeRecursively)\("
    r"|^QSettings::(?:QSettings\(|setPath\(|setDefaultFormat\()"
    r"|^QDesktopServices::openUrl\(|^QLibrary::"
    r"|^QIcon::(?:QIcon\(QString const&|addFile\()"
    r"|^(?:QPixmap|QImage|QMovie)::(?:QPixmap|QImage|QMovie)\((?:QString const&|char const\*)"
    r"|^(?:QPixmap|QImage)::load\("
    r"|^(?:QPixmap|QImage|QPicture)::save\(|^QPicture::load\("
    r"|^(?:QTextDocumentWriter|QPdfWriter|QProcess)::"
    r"|^QFileSystemModel::(?:mkdir|rmdir|remove|setData|setReadOnly|dropMimeData)\("
    r"|^(?:QTextBrowser|QTextEdit|QTextDocument)::(?:setSource|loadResource)\(")
# A stream of its own traits is made in the object that uses it; what it
# asks for is the library's file under every stream, std::__basic_file.
STREAM_SYMBOLS = re.compile(r"^(?:std::(?:__cxx11::)?basic_(?:i|o)?fstream<|std::basic_filebuf<|"
                            r"__gnu_cxx::stdio_filebuf<|std::__basic_file<)")
FILESYSTEM_SYMBOLS = re.compile(r"^std::filesystem::(?:__cxx11::)?(\w+)\(")


# The module loader's look-up by name: a name of LIBRARY_CALLS handed to it
# reaches that function as surely as a call.
PROC_ADDRESS = re.compile(r"^IDynamicLinkLibrary::procAddress\(")


def gate_function(name):
    """What a symbol an object leaves undefined is, when it is one of the
    functions only the gate may call; None otherwise."""
    if name in LIBRARY_CALLS:
        return name + "()"
    if STREAM_SYMBOLS.match(name):
        return "file stream " + name.split("(")[0]
    match = FILESYSTEM_SYMBOLS.match(name)
    if match and match.group(1) in FILESYSTEM_CHANGES:
        # last_write_time reads a time with one or two arguments, sets one
        # with a time among them.
        if match.group(1) != "last_write_time" or "time_point" in name:
            return "std::filesystem::" + match.group(1)
    if QT_SYMBOLS.match(name):
        return name
    return None


def is_system_source(path):
    """Whether a source-root path (BUILD/... for a source the build made) is
    the system's code, checked by the gate."""
    if path.startswith("BUILD/"):
        path = path[len("BUILD/"):]
    if path.startswith(EXEMPT_PREFIXES):
        return False
    return not any(part in ("tests", "testing", "bench", "fuzz") for part in path.split("/")[:-1])


FUNCTION = re.compile(r"^[0-9a-f]+ <(.+)>:$")


# The system calls that reach no file: std::atomic's wait and notify make a
# futex call through syscall from the standard library's headers, inlined
# into whatever code waits on an atomic.
HARMLESS_SYSCALLS = {202: "futex"}
SYSCALL_NUMBER = re.compile(r"^\s*[0-9a-f]+:\s+mov\s+\$0x([0-9a-f]+),%(?:edi|rdi)$")


def own_syscalls(obj):
    """The functions of an object that call syscall with a number that may
    reach a file: any but HARMLESS_SYSCALLS, or one the code does not load
    as a constant just before the call."""
    run = subprocess.run(["objdump", "-dr", "--no-show-raw-insn", "-C", obj], capture_output=True, text=True)
    found, function, recent = set(), "?", []
    for line in run.stdout.splitlines():
        match = FUNCTION.match(line)
        if match:
            function, recent = match.group(1), []
        elif re.search(r"R_X86_64_\w+\s+syscall(?:[-+]0x[0-9a-f]+)?$", line):
            loads = [r for r in recent[-8:] if re.search(r",%(?:edi|rdi)$", r)]
            number = SYSCALL_NUMBER.match(loads[-1]) if loads else None
            if number is None or int(number.group(1), 16) not in HARMLESS_SYSCALLS:
                found.add(function)
        elif re.match(r"^\s*[0-9a-f]+:\s", line):
            recent.append(line.rstrip())
    return found


def built_bypasses(objects):
    """(source, what) for each gate function an object of the system's code
    outside the gate asks the linker for, and a message for each gate source
    compiled together with others."""
    found = []
    checked = objects.objects(is_system_source)
    outside = [obj for obj in checked if not all(f in GATE_FILES for f in objects.sources[obj])]
    for obj, symbols in sorted(objects.undefined(outside).items()):
        calls = sorted({what for what in map(gate_function, symbols) if what})
        if "syscall()" in calls and not own_syscalls(obj):
            calls.remove("syscall()")
        for what in calls:
            if not all(what in ALLOWED_CALLS.get(f, ()) for f in objects.sources[obj]):
                found.append((objects.where(obj), what))
        for where, name in looked_up_names(objects, obj, symbols, PROC_ADDRESS, lambda t: t in LIBRARY_CALLS):
            found.append((where, f"{name}() by its name (IDynamicLinkLibrary::procAddress)"))
    problems = batched_gate_sources(objects, lambda f: f in GATE_FILES)
    problems += batched_gate_sources(objects, lambda f: f in ALLOWED_CALLS)
    return found, problems


def tracked_sources(root):
    return sorted(p for p in tracked_files(root) if p.endswith(SOURCE_SUFFIXES))


def is_checked(path):
    if path in GATE_FILES or path.startswith(EXEMPT_PREFIXES):
        return False
    return "tests" not in path.split("/")[:-1]


def is_included(path, compiled):
    """Whether path is a header of a folder the build compiled sources of:
    its inline code is in the objects that call it, and code nothing calls
    is nowhere to run."""
    if not path.endswith((".h", ".hh", ".hpp", ".hxx", ".icc", ".inl")):
        return False
    folder = os.path.dirname(path)
    return any(os.path.dirname(f) == folder for f in compiled)


QUOTED_INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.MULTILINE)


def gate_includes(root, sources):
    """The tracked sources that the gate's files include, directly or
    through one another, which are not the gate's own: their code is
    compiled into the gate's objects, whose calls are not read, so they
    are read as text. A quoted name is looked for beside the file that
    includes it, then as the end of a tracked path."""
    found, pending = set(), sorted(GATE_FILES)
    while pending:
        path = pending.pop()
        try:
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
                text = blank_comments(source.read(), blank_strings=False)
        except OSError:
            continue
        for name in QUOTED_INCLUDE.findall(text):
            beside = os.path.normpath(os.path.join(os.path.dirname(path), name)).replace(os.sep, "/")
            targets = [beside] if beside in sources else [p for p in sources if p.endswith("/" + name)]
            for target in targets:
                if target not in GATE_FILES and target not in found:
                    found.add(target)
                    pending.append(target)
    return found


def main(argv):
    parser = argparse.ArgumentParser(description="Checks that files are opened only through the file gate.")
    parser.add_argument("--build", help="build tree whose objects are checked")
    parser.add_argument("--target", default="all", help="the target the build tree was built for (all)")
    parser.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args(argv[1:])
    root = os.path.abspath(args.root)
    failures = []
    compiled = set()
    if args.build:
        objects = BuiltObjects(root, os.path.abspath(args.build), args.target)
        compiled = {f for obj, files in objects.sources.items() if os.path.isfile(obj) for f in files}
        found, problems = built_bypasses(objects)
        failures += problems
        failures += [f"{where}: calls {what} outside the file gate (trellis/filegate.hpp)" for where, what in found]
    sources = tracked_sources(root)
    borrowed = gate_includes(root, set(sources))
    for path in sources:
        # A source the build compiled was read from its object, a header of
        # a folder it compiled from the objects that call its code, but for
        # those the gate's files include: the gate's objects are not read.
        if not is_checked(path) or path in compiled or (is_included(path, compiled) and path not in borrowed):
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
            if what in ALLOWED_CALLS.get(path, ()):
                continue
            failures.append(f"{path}:{line}: {what} outside the file gate (trellis/filegate.hpp)")
    for failure in failures:
        print(failure)
    if failures:
        print(f"{len(failures)} file operation(s) go around the file gate", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
