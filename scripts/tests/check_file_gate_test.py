#!/usr/bin/env python3
"""Tests of scripts/check-file-gate.py on small checkouts of their own.

Each case plants one way around the file gate in a source of the system
and sees the check fail naming that file and line; the same text in a
test, a benchmark, a fake host, a generated-code template or the gate's
own files, in a comment or a string, and a function of ours named like a
system call (a member open(), std::remove of a range) pass.

    check_file_gate_test.py
"""
import os
import subprocess
import sys
import tempfile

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


def check(root):
    run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def checkout(root):
    subprocess.run(["git", "init", "-q", root], check=True)
    write(root, "core/model/innocent.cpp", INNOCENT)
    write(root, "platform/trellis/filegate.cpp", "int f(const char* p) { return ::open(p, 0); }\n")
    for where in ("core/model/tests/a_test.cpp", "testing/world.cpp", "bench/rows_bench.cpp",
                  "platform/hosts/fakecppide/fake.cpp", "templates/cpp/acpp.hpp"):
        write(root, where, "std::ofstream out(path);\n")
    subprocess.run(["git", "-C", root, "add", "-A"], check=True)


def main():
    failures = []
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
