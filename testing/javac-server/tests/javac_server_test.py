#!/usr/bin/env python3
"""Tests of the tests' compile server: a compile it serves answers as javac.

A served compile must give the status and the messages that the same javac
run gives on its own, paths as the caller wrote them, and write its classes
where the caller's relative -d points, not into the server's folder. Runs
the client knows no arguments of, and runs with no server, compile on their
own. Several compiles at once each get their own answer.

    javac_server_test.py --server JAVAC-SERVER --javac JAVAC
"""
import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CLIENT = os.path.join(HERE, "..", "javac-client.py")

SOURCES = {
    "src/ok/A.java": "package ok;\npublic class A {\n  public int twice(int x) { return 2 * x; }\n}\n",
    "src/ok/B.java": "package ok;\npublic class B {\n  int f() { return new A().twice(3); }\n}\n",
    # A lint warning, an error under -Werror, and an error of its own.
    "src/bad/C.java": "package bad;\nimport java.util.*;\npublic class C {\n  List raw = new ArrayList();\n"
                      "  int n = \"x\";\n}\n",
}


def project(root, name, files):
    folder = os.path.join(root, name)
    for path in files:
        os.makedirs(os.path.dirname(os.path.join(folder, path)), exist_ok=True)
        with open(os.path.join(folder, path), "w", encoding="utf-8") as out:
            out.write(SOURCES[path])
    with open(os.path.join(folder, "sources.txt"), "w", encoding="utf-8") as out:
        out.write("\n".join(files) + "\n")
    return folder


def run(command, folder, server):
    env = dict(os.environ)
    env.pop("KIV_JAVAC_SERVER", None)
    if server:
        env["KIV_JAVAC_SERVER"] = server
    done = subprocess.run(command, cwd=folder, env=env, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--javac", required=True)
    args = parser.parse_args()
    args.javac = os.path.abspath(args.javac)
    failures = []

    def check(what, ok, detail=""):
        if not ok:
            failures.append(f"{what} {detail}")

    root = tempfile.mkdtemp(prefix="javac-server-test.")
    socket_path = os.path.join(root, "javac.sock")
    server = None
    try:
        # The server's folder is /, so that a path it resolved against its
        # own folder shows.
        server = subprocess.Popen([os.path.abspath(args.server), socket_path], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.STDOUT, cwd="/")
        for _ in range(600):
            if os.path.exists(socket_path) or server.poll() is not None:
                break
            time.sleep(0.1)
        check("the server made no socket", os.path.exists(socket_path))

        javac = [args.javac, "-Xlint:all", "-Werror", "-encoding", "UTF-8", "-d", "classes", "@sources.txt"]
        cases = [("good", ["src/ok/A.java", "src/ok/B.java"]), ("bad", ["src/bad/C.java"])]
        for name, files in cases:
            served_folder = project(root, "served-" + name, files)
            own_folder = project(root, "own-" + name, files)
            # The client itself must answer (125 would mean it handed the
            # run back, and the wrapper compiled on its own).
            served = run([sys.executable, CLIENT, socket_path] + javac[1:], served_folder, None)
            own = run(javac, own_folder, None)
            check(f"{name}: the served compile was handed back", served[0] != 125, served[1])
            check(f"{name}: status {served[0]} served, {own[0]} on its own", served[0] == own[0])
            check(f"{name}: messages differ", served[1] == own[1], f"\nserved:\n{served[1]}\nown:\n{own[1]}")
            for path in files:
                cls = os.path.join("classes", path[len("src/"):-len(".java")] + ".class")
                check(f"{name}: {cls} is where {os.path.exists(os.path.join(own_folder, cls))} says",
                      os.path.exists(os.path.join(served_folder, cls)) == os.path.exists(os.path.join(own_folder, cls)))
        check("the server wrote classes into its own folder", not os.path.exists("/classes"))

        # The wrapper with the server, an option the client does not know
        # (handed back, compiled on its own), and the wrapper with no server.
        folder = project(root, "unknown-option", ["src/ok/A.java"])
        status, output = run([args.javac, "-Xprefer:newer", "-d", "classes", "@sources.txt"], folder, socket_path)
        check("an unknown option did not compile", status == 0 and os.path.exists(
            os.path.join(folder, "classes/ok/A.class")), output)
        handed = run([sys.executable, CLIENT, socket_path, "-Xprefer:newer", "-d", "classes", "@sources.txt"], folder,
                     None)
        check("an unknown option was not handed back", handed[0] == 125, handed[1])
        folder = project(root, "no-server", ["src/ok/A.java"])
        status, output = run([args.javac, "-d", "classes", "@sources.txt"], folder,
                             os.path.join(root, "no-such.sock"))
        check("no server: did not compile", status == 0 and os.path.exists(
            os.path.join(folder, "classes/ok/A.class")), output)

        # Compiles at once, good and bad mixed: each its own answer.
        def one(i):
            files = ["src/ok/A.java", "src/ok/B.java"] if i % 2 == 0 else ["src/bad/C.java"]
            folder = project(root, f"parallel-{i}", files)
            return i, run([args.javac, "-Xlint:all", "-Werror", "-d", "classes", "@sources.txt"], folder, socket_path)
        with concurrent.futures.ThreadPoolExecutor(6) as pool:
            for i, (status, output) in pool.map(one, range(12)):
                good = i % 2 == 0
                check(f"parallel compile {i}: status {status}", (status == 0) == good, output)
                check(f"parallel compile {i}: messages", ("C.java" in output) == (not good), output)
    finally:
        if server:
            server.kill()
            server.wait()
        shutil.rmtree(root, ignore_errors=True)

    for failure in failures:
        print("FAIL:", failure)
    print(f"javac_server_test: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
