#!/usr/bin/env python3
"""Tests of scripts/check-file-gate.py on small checkouts of their own.

What the build made: each bypass is compiled into an object of a source of
the system (a weak reference to a gate function among them), and the check
run on that small build tree must fail naming the source and the gate
function the object calls; the same calls in the gate's own object and in a
test's pass, as do the module loader's look-ups and the environment's
spawn, and a gate source batched with others fails, as does a tree that
lists an object it has not made or an object older than its source, and a
file the gate's source includes that goes around the gate. The compiler
and Qt's flags are those of the real build tree given with --build (the
Qt cases are left out where it compiled no Qt).

The sources' text, read where no build compiled them: each case plants one
way around the file gate in a source of the system and sees the check fail
naming that file and line; the same text in a test, a benchmark, a fake
host, a generated-code template or the gate's own files, in a comment or a
string, and a function of ours named like a system call (a member open(),
std::remove of a range) pass.

    check_file_gate_test.py [--build BUILD_DIR]
"""
import argparse
import os
import subprocess
import sys
import tempfile

from plantedbuild import PlantedBuild, flags_of

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-file-gate.py")

# (what, the planted line): each must fail the check.
BYPASSES = [
    ("input stream", 'std::ifstream in(path);'),
    ("output stream", 'std::ofstream out(path, std::ios::trunc);'),
    ("stream", 'std::fstream both(path);'),
    ("fopen", 'FILE* f = fopen(path, "r");'),
    ("std::fopen", 'FILE* f = std::fopen(path, "w");'),
    ("open", 'int fd = ::open(path, O_RDONLY);'),
    ("bare open", 'int fd = open(path, O_RDONLY);'),
    ("openat", 'int fd = ::openat(dir, name, O_RDONLY);'),
    ("creat", 'int fd = creat(path, 0600);'),
    ("rename", 'if (::rename(from, to) != 0) return;'),
    ("std::rename", 'std::rename(from, to);'),
    ("renameat", '::renameat(d, from, d, to);'),
    ("remove", 'std::remove(path);'),
    ("unlink", 'unlink(path);'),
    ("return ::unlink", 'return ::unlink(path);'),
    ("unlinkat", '::unlinkat(dir, name, 0);'),
    ("mkdir", '::mkdir(path, 0777);'),
    ("mkstemp", 'int fd = mkstemp(pattern);'),
    ("filesystem rename", 'std::filesystem::rename(from, to);'),
    ("filesystem remove", 'std::filesystem::remove(path, error);'),
    ("filesystem copy", 'fs::copy_file(from, to);'),
    ("filesystem folders", 'std::filesystem::create_directories(folder);'),
    ("Qt file", 'QFile file(name);'),
    ("Qt save file", 'QSaveFile file(name);'),
    ("Qt remove", 'QFile::remove(name);'),
    ("dlopen", 'void* library = dlopen(path, RTLD_NOW);'),
    ("dlsym", 'void* hook = ::dlsym(library, "remove");'),
    ("syscall", 'syscall(SYS_unlink, path);'),
    ("execvp", 'execvp(argv[0], argv);'),
    ("posix_spawn", '::posix_spawn(&pid, path, nullptr, nullptr, argv, environ);'),
    ("utimensat", '::utimensat(AT_FDCWD, path, times, 0);'),
    ("setxattr", 'setxattr(path, "user.k", value, size, 0);'),
    ("Qt process", 'QProcess::execute(program);'),
    ("Qt image writer", 'QImageWriter writer(name);'),
    ("Qt document writer", 'QTextDocumentWriter writer(name);'),
    ("Qt file-system model", 'auto* model = new QFileSystemModel(owner);'),
]

# Text that must pass wherever it stands.
INNOCENT = """// std::ifstream in(path); ::open(path) and rename() in a comment
/* fopen(path, "r"); */
const char* names[] = {"remove", "rename", "open("};
class Window {
public:
  static void open(Window* owner);
  IString& remove(std::size_t at);
  void close() { open(nullptr); }
};
void Window::open(Window* owner) { owner->open(nullptr); }
void shrink(std::vector<int>& v) { v.erase(std::remove(v.begin(), v.end(), 0), v.end()); }
bool there(const char* name) { return QFile::exists(name); }
"""


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as out:
        out.write(text)


def check(root, build=None):
    options = ["--build", build] if build else []
    run = subprocess.run([sys.executable, SCRIPT, *options, root], capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def checkout(root):
    subprocess.run(["git", "init", "-q", root], check=True)
    write(root, "core/model/innocent.cpp", INNOCENT)
    write(root, "platform/trellis/filegate.cpp", "int f(const char* p) { return ::open(p, 0); }\n")
    # The module loader may load a library and look up its functions.
    write(root, "platform/trellis/imodule.cpp", 'void* f(const char* p) { return ::dlsym(::dlopen(p, 0), "f"); }\n')
    for where in ("core/model/tests/a_test.cpp", "testing/world.cpp", "bench/rows_bench.cpp",
                  "platform/hosts/fakecppide/fake.cpp", "templates/cpp/acpp.hpp"):
        write(root, where, "std::ofstream out(path);\n")
    subprocess.run(["git", "-C", root, "add", "-A"], check=True)


# (what, code, the name the check must report): each compiled into an
# object of a source of the system's own, which must fail the check naming
# it. The Qt cases (qt set) share one source: each reports a name of its own.
POSIX = "#include <cstdio>\n#include <cstdlib>\n#include <fcntl.h>\n#include <unistd.h>\n#include <sys/stat.h>\n"
FILESYSTEM = "#include <filesystem>\n"
QT = "#include <QDir>\n#include <QFile>\n#include <QIcon>\n#include <QSaveFile>\n#include <QSettings>\n" \
     "#include <QTextBrowser>\n#include <memory>\n"
QT_WRITERS = "#include <QFileSystemModel>\n#include <QImage>\n#include <QImageWriter>\n#include <QProcess>\n" \
             "#include <QTextDocument>\n#include <QTextDocumentWriter>\n"
# The module loader's interface, as platform/trellis/imodule.hpp declares it.
LOADER = "class IString { public: IString(const char*); };\n" \
         "class IDynamicLinkLibrary { public: void* procAddress(const IString& name) const; };\n"
BUILT_BYPASSES = [
    ("return ::unlink", POSIX + "int f(const char* p) { return ::unlink(p); }", "unlink()", False),
    ("else ::unlink", POSIX + "void f(const char* p, bool k) { if (k) {} else ::unlink(p); }", "unlink()", False),
    ("(::open)", POSIX + "int f(const char* p) { return (::open)(p, 0); }", "open()", False),
    ("filesystem alias", FILESYSTEM + "namespace disk = std::filesystem;\n"
     "void f(const disk::path& p) { disk::remove(p); }", "std::filesystem::remove", False),
    ("using-directive", FILESYSTEM + "using namespace std::filesystem;\nvoid f(const path& p) { remove_all(p); }",
     "std::filesystem::remove_all", False),
    ("permissions", FILESYSTEM + "void f(const std::filesystem::path& p) {\n"
     "  std::filesystem::permissions(p, std::filesystem::perms::owner_all); }", "std::filesystem::permissions",
     False),
    ("rmdir, mkdtemp, fopen64, popen, std::system", POSIX +
     "int f(const char* p) { return rmdir(p); }\nchar* g(char* t) { return mkdtemp(t); }\n"
     "FILE* h(const char* p) { return fopen64(p, \"r\"); }\nFILE* i(const char* c) { return popen(c, \"r\"); }\n"
     "int j(const char* c) { return std::system(c); }", "rmdir() mkdtemp() fopen64() popen() system()", False),
    ("bare open and rename beside members of those names", POSIX +
     "class Doc { public: void open(); void rename(); };\nvoid Doc::open() {}\nvoid Doc::rename() {}\n"
     "int f(const char* p) { return open(p, O_RDONLY); }\nint g(const char* a, const char* b) "
     "{ return rename(a, b); }", "open() rename()", False),
    ("run-time look-ups", POSIX + "#include <dlfcn.h>\n#include <sys/syscall.h>\n"
     "void* f(const char* p) { return dlsym(dlopen(p, RTLD_NOW), \"unlink\"); }\n"
     "long g(const char* p) { return syscall(SYS_unlink, p); }", "dlopen() dlsym() syscall()", False),
    ("exec and spawn", POSIX + "#include <spawn.h>\nextern char** environ;\n"
     "int f(char** a) { return execve(a[0], a, environ) + execvp(a[0], a); }\n"
     "int g(pid_t* p, char** a) { return posix_spawn(p, a[0], nullptr, nullptr, a, environ); }",
     "execve() execvp() posix_spawn()", False),
    ("times and extended attributes", POSIX + "#include <sys/xattr.h>\n"
     "int f(const char* p) { return utimensat(AT_FDCWD, p, nullptr, 0); }\n"
     "int g(const char* p) { return setxattr(p, \"user.k\", \"v\", 1, 0) + removexattr(p, \"user.k\"); }",
     "utimensat() setxattr() removexattr()", False),
    # An optional hook: called only where something defines it.
    ("a weak reference", 'extern "C" int rmdir(const char*) __attribute__((weak));\n'
     "int f(const char* p) { return rmdir ? rmdir(p) : -1; }", "rmdir()", False),
    ("a stream of its own traits", "#include <fstream>\nstruct Traits : std::char_traits<char> {};\n"
     "bool f(const char* p) { std::basic_ofstream<char, Traits> out(p); return out.is_open(); }",
     "std::__basic_file", False),
    ("inline function of a header", '#include "core/model/reader.hpp"\nint f(const char* p) { return readIt(p); }',
     "open()", False),
    ("Qt's files, folders, settings, icons and text browser", QT +
     "void f(const QString& n) { auto file = std::make_unique<QFile>(n); file->open(QIODevice::ReadOnly); }\n"
     "using Saver = QSaveFile;\nvoid g(const QString& n) { Saver s(n); s.open(QIODevice::WriteOnly); s.commit(); }\n"
     "bool h(const QString& n) { return QDir().mkpath(n) && QDir(n).removeRecursively(); }\n"
     "QString i(const QString& n) { QSettings s(n, QSettings::IniFormat); return s.value(\"k\").toString(); }\n"
     "void j(QTextBrowser& b, const QString& n) { b.setSource(QUrl::fromLocalFile(n)); }\n"
     "QIcon k(const QString& n) { return QIcon(n); }",
     "QFile::QFile QSaveFile:: QDir::mkpath QDir::removeRecursively QSettings::QSettings(QString|const& "
     "QTextBrowser::setSource QIcon::QIcon(QString|const&", True),
    ("a reference bound to a version", POSIX + 'extern "C" int unlink_v(const char*);\n'
     '__asm__(".symver unlink_v, unlink@GLIBC_2.2.5");\nint f(const char* p) { return unlink_v(p); }',
     "unlink()", False),
    ("the C library's own names of open and fopen", POSIX + 'extern "C" int __open64(const char*, int, ...);\n'
     'extern "C" FILE* _IO_fopen(const char*, const char*);\n'
     'int f(const char* p) { return __open64(p, O_RDONLY) + (_IO_fopen(p, "r") != nullptr); }',
     "__open64() _IO_fopen()", False),
    ("a file opened by its handle", POSIX + "int f(int at, struct file_handle* h) "
     "{ return open_by_handle_at(at, h, O_RDONLY); }", "open_by_handle_at()", False),
    # The name sits in writable data, where no string constant is.
    ("a look-up by name through the module loader", LOADER +
     'char name[] = "unlink";\nvoid* f(const IDynamicLinkLibrary& l) { return l.procAddress(name); }',
     "unlink()|by|its|name", False),
    ("Qt's settings of a format and scope, URLs opened and libraries resolved", QT +
     "#include <QDesktopServices>\n#include <QLibrary>\n#include <QUrl>\n"
     'QString f() { QSettings s(QSettings::IniFormat, QSettings::UserScope, "o", "a"); '
     'return s.value("k").toString(); }\n'
     "bool g(const QUrl& u) { return QDesktopServices::openUrl(u); }\n"
     'QFunctionPointer h(const QString& n) { return QLibrary::resolve(n, "f"); }',
     "QSettings::QSettings(QSettings::Format QDesktopServices::openUrl QLibrary::resolve", True),
    ("Qt's writers of images and documents, processes and the file-system model", QT_WRITERS +
     "bool f(const QImage& i, const QString& n) { return i.save(n) && QImageWriter(n).write(i); }\n"
     "bool g(const QTextDocument& d, const QString& n) { return QTextDocumentWriter(n).write(&d); }\n"
     "int h(const QString& p) { return QProcess::execute(p, {}); }\n"
     "void i(QFileSystemModel& m, const QModelIndex& at) { m.mkdir(at, \"made\"); }",
     "QImage::save QImageWriter:: QTextDocumentWriter:: QProcess::execute QFileSystemModel::mkdir", True),
]


def check_built(build_flags, qt_flags):
    """Failures of the check on what a small build tree made."""
    failures = []
    with tempfile.TemporaryDirectory(prefix="kivgatebuild") as top:
        root, build = os.path.join(top, "src"), os.path.join(top, "build")
        os.makedirs(build)
        subprocess.run(["git", "init", "-q", root], check=True)
        compiler, flags = build_flags
        flags = [*flags, "-I" + root]
        planted = PlantedBuild(root, build, compiler)
        write(root, "core/model/reader.hpp", "#include <fcntl.h>\ninline int readIt(const char* p) "
              "{ return ::open(p, O_RDONLY); }\n")
        # The gate's own object and a test may call what they like.
        planted.add("platform/trellis/filegate.cpp", POSIX + "int g(const char* p) { return ::open(p, 0); }\n", flags)
        planted.add("core/model/tests/a_test.cpp", POSIX + "int t(const char* p) { return ::unlink(p); }\n", flags)
        # Waiting on an atomic makes a futex call through syscall.
        planted.add("core/model/waiter.cpp", "#include <atomic>\n"
                    "void w(std::atomic<int>& a) { a.wait(0); a.notify_one(); }\n", flags)
        # The module loader and the environment make the calls listed for them.
        planted.add("platform/trellis/imodule.cpp", "#include <dlfcn.h>\n"
                    "void* m(const char* p) { return dlsym(dlopen(p, RTLD_NOW), \"f\"); }\n", flags)
        planted.add("core/model/codaenv.cpp", "#include <spawn.h>\nextern char** environ;\n"
                    "int s(pid_t* p, char** a) { return posix_spawnp(p, a[0], nullptr, nullptr, a, environ); }\n", flags)
        # The module loader may look up names that are none of the gate's.
        planted.add("core/services/loads.cpp", LOADER + 'char entry[] = "kivLoad3";\n'
                    "void* l(const IDynamicLinkLibrary& l) { return l.procAddress(entry); }\n", flags)
        failed = planted.make()
        status, output = check(root, build)
        if failed or status != 0:
            failures.append("a tree without a bypass fails:\n" + "\n".join(failed) + output)
        # A source changed after the build: its object holds the code of
        # before, and the check must not read it.
        source = os.path.join(root, "core/model/waiter.cpp")
        before = os.stat(source)
        os.utime(source, (before.st_atime, before.st_mtime + 60))
        status, output = check(root, build)
        os.utime(source, ns=(before.st_atime_ns, before.st_mtime_ns))
        if status != 1 or "(of core/model/waiter.cpp) is older than core/model/waiter.cpp" not in output:
            failures.append(f"an object older than its source passes ({status}):\n{output}")
        # A file the gate's source includes is not the gate's: its code is
        # read, though its folder is compiled.
        write(root, "platform/trellis/gatehelp.inl", "// helper\ninline int helper(const char* p) "
              "{ return ::unlink(p); }\n")
        subprocess.run(["git", "-C", root, "add", "platform/trellis/gatehelp.inl"], check=True)
        planted.add("platform/trellis/filegate.cpp", POSIX + '#include "gatehelp.inl"\n'
                    "int g(const char* p) { return ::open(p, 0) + helper(p); }\n", flags)
        failed = planted.make()
        status, output = check(root, build)
        if failed or status != 1 or "platform/trellis/gatehelp.inl:2: unlink()" not in output:
            failures.append(f"a file the gate includes borrows its exemption ({status}):\n" + "\n".join(failed)
                            + output)
        subprocess.run(["git", "-C", root, "rm", "-q", "--cached", "platform/trellis/gatehelp.inl"], check=True)
        # Every bypass in a source of its own, compiled together and checked
        # at once: each source must be named with each name it calls.
        for number, (what, code, names, qt) in enumerate(BUILT_BYPASSES):
            if not qt or qt_flags is not None:
                planted.add(f"core/services/planted{number}.cpp", code + "\n",
                            [*qt_flags[1], "-I" + root] if qt else flags)
        failed = planted.make()
        failures += ["a plant did not compile: " + f for f in failed]
        status, output = check(root, build)
        if status != 1:
            failures.append(f"the planted bypasses pass ({status}):\n{output}")
        lines = output.splitlines()
        for number, (what, code, names, qt) in enumerate(BUILT_BYPASSES):
            if qt and qt_flags is None:
                continue
            source = f"core/services/planted{number}.cpp"
            for name in names.split():
                name = name.replace("|", " ")
                if not any(line.startswith(source + ":") and name in line for line in lines):
                    failures.append(f"{what}: the check did not name {name} in {source}:\n{output}")
        # A listed object the build has not made: nothing of it was read.
        unbuilt = planted.add("core/services/unbuilt.cpp", "int u() { return 0; }\n", flags)
        planted.make()
        os.remove(unbuilt)
        status, output = check(root, build)
        if status != 1 or "has not made" not in output or "core/services/unbuilt.cpp" not in output:
            failures.append(f"an object the build has not made passes ({status}):\n{output}")
        planted.remove("core/services/unbuilt.cpp")
        # A gate source batched with others would lend them its exemption.
        batch = os.path.join(build, "CMakeFiles", "t.dir", "Unity", "unity_0_cxx.cxx")
        os.makedirs(os.path.dirname(batch))
        write(root, "platform/trellis/idate.cpp", "int d() { return 0; }\n")
        with open(batch, "w", encoding="utf-8") as out:
            out.write(f'#include "{root}/platform/trellis/filegate.cpp"\n#include "{root}/platform/trellis/idate.cpp"\n')
        planted.compile_as(batch, flags)
        status, output = check(root, build)
        if status != 1 or "SKIP_UNITY_BUILD_INCLUSION" not in output:
            failures.append(f"a batched gate source passes ({status}):\n{output}")
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", help="a build tree whose compiler and flags the planted objects use")
    args = parser.parse_args()
    failures = []
    if args.build:
        build_flags = flags_of(args.build, "platform/trellis/")
        if build_flags is None:
            failures.append(f"{args.build} compiled nothing of platform/trellis")
        else:
            failures += check_built(build_flags, flags_of(args.build, "QtWidgets"))
    with tempfile.TemporaryDirectory(prefix="kivgate") as root:
        checkout(root)
        status, output = check(root)
        if status != 0:
            failures.append("a checkout without a bypass fails:\n" + output)
        for what, line in BYPASSES:
            source = "core/services/planted.cpp"
            write(root, source, "// planted\n#include <cstdio>\nvoid f() {\n  " + line + "\n}\n")
            subprocess.run(["git", "-C", root, "add", "-A"], check=True)
            status, output = check(root)
            if status != 1 or source + ":4:" not in output:
                failures.append(f"{what}: the check did not name {source}:4 ({status}):\n{output}")
            os.remove(os.path.join(root, source))
            subprocess.run(["git", "-C", root, "add", "-A"], check=True)
        # An untracked source is not the checkout's: a build tree's.
        write(root, "build/generated.cpp", "std::ifstream in(path);\n")
        status, output = check(root)
        if status != 0:
            failures.append("an untracked source counts:\n" + output)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
