#!/usr/bin/env python3
"""Hands one javac run to the test run's JavacServer.

    javac-client.py SOCKET JAVAC-ARGUMENTS...

Runs in the caller's folder: argument files (@file) are read here and every
path among the arguments is made absolute, since the server's JVM has a
folder of its own; the paths in javac's messages are given back as the
caller wrote them. Prints javac's messages on stderr, as javac does, and
exits with its status. Exits 125 without compiling when the run is not one
it can hand over: an option it does not know the arguments of, an argument
file with quotes, or no answer from the server. The caller then runs javac
itself.
"""
import os
import socket
import sys

NOT_SERVED = 125

# Options followed by one argument: (is it a path list).
WITH_ARGUMENT = {
    "-d": True, "-s": True, "-h": True,
    "-cp": True, "-classpath": True, "--class-path": True,
    "-sourcepath": True, "--source-path": True,
    "-processorpath": True, "--processor-path": True,
    "-encoding": False, "--release": False, "-source": False, "--source": False,
    "-target": False, "--target": False, "-Xmaxerrs": False, "-Xmaxwarns": False,
}
# Options that stand alone (prefixes for those with a ":" part).
ALONE = ("-Xlint", "-Werror", "-nowarn", "-g", "-parameters", "-deprecation", "-verbose", "-implicit:",
         "-proc:", "-Xdiags:", "-Xdoclint")


def absolute(path, written):
    full = os.path.abspath(path)
    if full != path:
        written[full] = path
    return full


def arguments(words, written):
    out = []
    i = 0
    while i < len(words):
        word = words[i]
        if word.startswith("@"):
            with open(word[1:], encoding="utf-8") as listing:
                text = listing.read()
            if any(c in text for c in "\"'\\#"):
                return None
            out += arguments(text.split(), written)
        elif word.startswith("-J"):
            pass  # options of javac's own JVM: the server's is running
        elif word in WITH_ARGUMENT:
            if i + 1 == len(words):
                return None
            value = words[i + 1]
            if WITH_ARGUMENT[word]:
                value = ":".join(absolute(p, written) if p else p for p in value.split(":"))
            out += [word, value]
            i += 1
        elif word.startswith("-"):
            if not any(word == a or (a.endswith(":") and word.startswith(a)) or word.startswith(a + ":")
                       for a in ALONE):
                return None
            out.append(word)
        else:
            out.append(absolute(word, written))
        i += 1
    return out


def main():
    if len(sys.argv) < 2:
        return NOT_SERVED
    written = {}
    try:
        args = arguments(sys.argv[2:], written)
    except OSError:
        return NOT_SERVED
    if args is None or any("\0" in a for a in args):
        return NOT_SERVED
    try:
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as server:
            server.connect(sys.argv[1])
            server.sendall("\0".join(args).encode("utf-8"))
            server.shutdown(socket.SHUT_WR)
            answer = bytearray()
            while True:
                chunk = server.recv(65536)
                if not chunk:
                    break
                answer += chunk
    except OSError:
        return NOT_SERVED
    head, newline, output = bytes(answer).partition(b"\n")
    if not newline or not head.isdigit():
        return NOT_SERVED
    # Longest first, so that a folder does not cut a file's path in two.
    for full in sorted(written, key=len, reverse=True):
        output = output.replace(full.encode("utf-8"), written[full].encode("utf-8"))
    sys.stderr.buffer.write(output)
    return int(head)


if __name__ == "__main__":
    sys.exit(main())
