#!/usr/bin/env python3
"""Tests of scripts/check-connection-gate.py on small trees of their own.

What the build made (with --build, whose compiler and flags the plants
use): each bypass (a weak reference among them) is compiled into an object
of the product, and the check run on that small build tree must name the
source with what it does; the same in the road's own object and in a
test's object passes, as does a list of entry names that nothing looks up,
also where a unity batch holds it beside a look-up of another name, and a
constant connection string; a listed object the build has not made, and
an object older than its source, fail.

The sources' text, read where no build compiled them:
Each tree holds the connection road's files (which may connect and write
connection strings), a client library that defines and forwards the entry
points, a test that connects as it likes, and a product file that does
nothing of the kind: the check passes on it. Then each bypass is planted in
turn in a product file, and the check must fail naming that file and line.

    check_connection_gate_test.py [--build BUILD_DIR]
"""
import argparse
import os
import subprocess
import sys
import tempfile

from plantedbuild import PlantedBuild, flags_of

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-connection-gate.py")

CLEAN = {
    "runtime/ida/idaconnect.cpp": 'void c() { pfnSQLDriverConnect(h, "DSN=x;UID=u;"); SQLConnect(h); }\n',
    "runtime/ida/idasqlfn.cpp": 'void b() { bind(pfnSQLConnect, "SQLConnect"); }\n',
    "platform/clients/skarncli.cpp":
        "SQLRETURN SQL_API SQLConnect(SQLHDBC dbc) {\n  return odbc_SQLConnect(dbc);\n}\n",
    "platform/clients/fakecli.cpp": 'void n() { note("SQLConnect"); }\n',
    "runtime/ida/tests/test_x.cpp": 'void t() { SQLDriverConnect(h, "DSN=a;PWD=b;"); }\n',
    "bench/x_bench.cpp": 'std::string s = std::string("DSN=") + dsn;\n',
    # Comments may speak of both; a name that merely contains the entry's
    # is none of them.
    "runtime/ida/idsmcli.cpp": '// sends "DSN=name;UID=u;" through SQLDriverConnect(...)\n'
                               "/* SQLConnect(dsn, user, password) */\nvoid mySQLConnectHelper();\n",
}

BYPASSES = [
    ("wizard/wfmodel.cpp", "  SQLDriverConnect(dbc, nullptr, text, SQL_NTS, nullptr, 0, nullptr, 0);\n"),
    ("plugins/catalog/rdbmgrdll.cpp", "  rc = ::SQLConnect(dbc, dsn, SQL_NTS, u, SQL_NTS, p, SQL_NTS);\n"),
    ("core/catalog/rdbfwenv.cpp", "  SQLBrowseConnect (dbc, in, SQL_NTS, out, 256, &length);\n"),
    ("runtime/ida/idsmcli.cpp", "  functions()->pfnSQLDriverConnect(handle, nullptr, text);\n"),
    ("runtime/ida/idsmcli.cpp", '  auto entry = dlsym(library, "SQLConnect");\n'),
    ("runtime/ida/idsmcli.cpp", '  text += ";UID=" + user;\n'),
    ("templates/cpp/acpp.hpp", '  /* kept */ std::string text = "pwd=" + password;\n'),
    ("runtime/ida/idsmcdb.cpp", '  IString text = IString("Dsn=") + name + ";";\n'),
]


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "a", encoding="utf-8") as out:
        out.write(text)


def check(root, build=None):
    options = ["--build", build] if build else []
    run = subprocess.run([sys.executable, SCRIPT, *options, root], capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


HEAD = "#include <sql.h>\n#include <sqlext.h>\n#include <dlfcn.h>\n#include <string>\n" \
       "#ifndef PLANTED_DATASTORE\n#define PLANTED_DATASTORE\n" \
       "class IDatastoreBaseCLI { public: void setConnectString(const char* text); };\n#endif\n"
# (what, code, what the check must say of its source): each compiled into
# an object of the product, which must fail the check.
BUILT_BYPASSES = [
    ("a connection string in core/catalog",
     'std::string f(const std::string& s, const std::string& u, const std::string& p) {\n'
     '  return "Servername=" + s + ";Username=" + u + ";Password=" + p + ";"; }', "Servername="),
    ("a driver's connection string",
     'std::string f(const std::string& d, const std::string& b) { return "DRIVER={" + d + "};Database=" + b; }',
     "DRIVER={"),
    # A key this short the compiler writes into the code as a number: the
    # source's text is read for it.
    ("a key built apart", 'std::string f(const std::string& p) {\n  std::string key = "PWD";\n'
     '  return key + "=" + p;\n}', 'builds a connection string ("PWD")'),
    ("the entry's address", "void* f() { return reinterpret_cast<void*>(&SQLDriverConnect); }",
     "calls SQLDriverConnect"),
    ("a direct call", "SQLRETURN f(SQLHDBC h) { return SQLConnect(h, nullptr, 0, nullptr, 0, nullptr, 0); }",
     "calls SQLConnect"),
    ("dlsym", 'void* f(void* library) { return dlsym(library, "SQLDriverConnect"); }',
     "looks up SQLDriverConnect by name"),
    # Pieces too short to read as a key, put together at run time.
    ("a connection string of pieces", 'void f(IDatastoreBaseCLI& d, const std::string& u) {\n'
     '  std::string text = std::string("U") + "ID=" + u;\n  d.setConnectString(text.c_str()); }',
     "hands the datastore a connection string made at run time"),
    # The name sits in writable data, where no string constant is.
    ("a table filled by names in writable data", 'char names[][20] = {"SQLDriverConnect", "SQLFetch"};\n'
     "void f(void* library, void** table) { for (int i = 0; i < 2; ++i) table[i] = dlsym(library, names[i]); }",
     "looks up SQLDriverConnect by name"),
    # An optional hook: called only where something defines it.
    ("a weak reference", "#pragma weak SQLConnect\nSQLRETURN f(SQLHDBC h) {\n"
     "  return SQLConnect ? SQLConnect(h, nullptr, 0, nullptr, 0, nullptr, 0) : 0; }", "calls SQLConnect"),
]


def check_built(build_flags):
    failures = []
    with tempfile.TemporaryDirectory(prefix="kivconnbuild") as top:
        root, build = os.path.join(top, "src"), os.path.join(top, "build")
        os.makedirs(build)
        compiler, flags = build_flags
        planted = PlantedBuild(root, build, compiler)
        flags = planted.shared_head(HEAD, flags)
        everything = "\n".join(code for _, code, _ in BUILT_BYPASSES).replace("f(", "g%d(")
        everything = everything % tuple(range(everything.count("g%d(")))
        # The road's and the loader's own objects, and a test's, may do
        # all of it; a list of names that looks nothing up is no look-up.
        planted.add("runtime/ida/idaconnect.cpp", HEAD + everything + "\n", flags)
        planted.add("runtime/ida/idasqlfn.cpp", HEAD + everything + "\n", flags)
        planted.add("core/catalog/tests/a_test.cpp", HEAD + everything + "\n", flags)
        planted.add("core/model/names.cpp", 'const char* names[] = {"SQLConnect", "SQLDriverConnect", "Password"};\n'
                    "const char* name(int i) { return names[i]; }\n", flags)
        # A string constant handed to the datastore is read as one.
        planted.add("core/model/mode.cpp", 'void m(IDatastoreBaseCLI& d) { d.setConnectString("MODE=SHARE;"); }\n',
                    flags)
        for number, (what, code, said) in enumerate(BUILT_BYPASSES):
            planted.add(f"core/catalog/planted{number}.cpp", HEAD + code + "\n", flags)
        failed = planted.make()
        failures += ["a plant did not compile: " + f for f in failed]
        subprocess.run(["git", "init", "-q", root], check=True)
        subprocess.run(["git", "-C", root, "add", "-A"], check=True)
        status, output = check(root, build)
        lines = output.splitlines()
        if status != 1:
            failures.append(f"the planted connections pass ({status}):\n{output}")
        for number, (what, code, said) in enumerate(BUILT_BYPASSES):
            source = f"core/catalog/planted{number}.cpp"
            if not any(line.startswith(source + ":") and said in line for line in lines):
                failures.append(f"{what}: the check did not say {said} of {source}:\n{output}")
        for innocent in ("runtime/ida/", "core/catalog/tests/", "core/model/"):
            if any(line.startswith(innocent) for line in lines):
                failures.append(f"{innocent} counts:\n{output}")
        # A batch of a list of names and of a look-up of another name: the
        # list is looked up by nothing. A look-up of an entry beside it is
        # named by its own source.
        write(root, "core/model/harvested.cpp", 'const char* const reserved[] = {"SQLConnect", "SQLDriverConnect"};\n'
              "const char* reservedAt(int i) { return reserved[i]; }\n")
        write(root, "core/model/loads.cpp", 'void* l(void* library) { return dlsym(library, "kivLoad3"); }\n')
        write(root, "core/model/looks.cpp", 'void* k(void* library) { return dlsym(library, "SQLConnect"); }\n')
        batches = os.path.join(build, "CMakeFiles", "core_model.dir", "Unity")
        os.makedirs(batches)
        for name, batched in (("unity_0_cxx.cxx", ("harvested", "loads")),
                              ("unity_1_cxx.cxx", ("harvested", "looks"))):
            with open(os.path.join(batches, name), "w", encoding="utf-8") as out:
                out.write("".join(f'#include "{root}/core/model/{b}.cpp"\n' for b in batched))
            failures += ["a batch did not compile: " + f
                         for f in planted.compile_as(os.path.join(batches, name), flags)]
        status, output = check(root, build)
        lines = output.splitlines()
        if "core/model/looks.cpp: looks up SQLConnect by name outside the connection road" not in lines or any(
                line.startswith(("core/model/harvested.cpp", "core/model/loads.cpp", "the batch of"))
                for line in lines):
            failures.append(f"a list of names batched with a look-up is taken for one, or the look-up batched "
                            f"with it is not named by its source ({status}):\n{output}")
        # A source changed after the build: its object holds the code of before.
        source = os.path.join(root, "core/model/mode.cpp")
        before = os.stat(source)
        os.utime(source, (before.st_atime, before.st_mtime + 60))
        status, output = check(root, build)
        os.utime(source, ns=(before.st_atime_ns, before.st_mtime_ns))
        if status != 1 or "(of core/model/mode.cpp) is older than core/model/mode.cpp" not in output:
            failures.append(f"an object older than its source passes ({status}):\n{output}")
        # A listed object the build has not made: nothing of it was read.
        unbuilt = planted.add("core/catalog/unbuilt.cpp", HEAD + "int u() { return 0; }\n", flags)
        planted.make()
        os.remove(unbuilt)
        status, output = check(root, build)
        if status != 1 or "has not made" not in output or "core/catalog/unbuilt.cpp" not in output:
            failures.append(f"an object the build has not made passes ({status}):\n{output}")
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", help="a build tree whose compiler and flags the planted objects use")
    args = parser.parse_args()
    failures = []
    if args.build:
        build_flags = flags_of(args.build, "runtime/ida/")
        if build_flags is None:
            failures.append(f"{args.build} compiled nothing of runtime/ida")
        else:
            failures += check_built(build_flags)
    with tempfile.TemporaryDirectory(prefix="kivconngate") as root:
        for path, text in CLEAN.items():
            write(root, path, text)
        status, output = check(root)
        if status != 0:
            failures.append("the clean tree fails:\n" + output)

    for path, line in BYPASSES:
        with tempfile.TemporaryDirectory(prefix="kivconngate") as root:
            for clean_path, text in CLEAN.items():
                write(root, clean_path, text)
            full = os.path.join(root, path)
            before = 0
            if os.path.exists(full):
                with open(full, encoding="utf-8") as source:
                    before = source.read().count("\n")
            write(root, path, line)
            status, output = check(root)
            where = "%s:%d:" % (path, before + 1)
            if status != 1 or where not in output:
                failures.append("bypass %r in %s: status %d, expected %s in:\n%s" % (line.strip(), path, status,
                                                                                     where, output))
    for failure in failures:
        print(failure)
    print("%d of %d cases failed" % (len(failures), len(BYPASSES) + 1))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
