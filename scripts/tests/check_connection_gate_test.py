#!/usr/bin/env python3
"""Tests of scripts/check-connection-gate.py on small trees of their own.

Each tree holds the connection road's files (which may connect and write
connection strings), a client library that defines and forwards the entry
points, a test that connects as it likes, and a product file that does
nothing of the kind: the check passes on it. Then each bypass is planted in
turn in a product file, and the check must fail naming that file and line.

    check_connection_gate_test.py
"""
import os
import subprocess
import sys
import tempfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-connection-gate.py")

CLEAN = {
    "runtime/ida/idasqlenv.cpp": 'void c() { pfnSQLDriverConnect(h, "DSN=x;UID=u;"); SQLConnect(h); }\n',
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


def check(root):
    run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def main():
    failures = []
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
