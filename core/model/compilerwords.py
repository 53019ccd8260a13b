#!/usr/bin/env python3
"""compilerwords.py - the words the C++ compiler keeps for itself, asked of it.

The build runs this script and compiles what it writes into the core
(harvestedNames::cppCompilerWords in core/model/harvestednames.hpp), so that
the name checks refuse what the compiler generated code is built with
treats as a keyword (its standard keywords, the alternative tokens, and
extensions such as typeof), as that compiler, not a list typed once, says.

Two steps:

  * candidates: every lower-case word that ends a string of the compiler
    proper (cc1plus for g++, the driver itself otherwise), and every tail
    of such a word, since the linker keeps a short string as the tail of a
    longer one ("int" inside "print"). Words with two underscores, or an
    underscore and a capital first, are left out: the name checks refuse
    those forms whole, as they are reserved to the implementation.
  * the compiler's verdict: each candidate declared as a variable
    ("int NAME;"), one line each, in one translation unit; then the lines
    it refused, declared again as members of a class, where no built-in
    function of the C library (memcpy, j0) meets them. What it refuses
    there is no identifier to it.

Both probes are run in the GNU dialect of the project's language level,
whose keywords include those of the strict one, and in the C locale: the
refused lines are read from the compiler's messages, which a compiler set
to speak another language would word in it. A predefined macro
(linux, unix) fails the probes too and is left in: it is no name either.
Written sorted, as one C++ array in a source file of its own.
"""
import argparse
import os
import re
import subprocess
import sys
from pathlib import Path


def untranslated():
    """The environment with the compiler's messages in the C locale, in
    English whatever the user's language (LANGUAGE, which gettext reads
    before the locale, is dropped too)."""
    environment = {name: value for name, value in os.environ.items() if name != "LANGUAGE"}
    environment["LC_ALL"] = "C"
    return environment


def compiler_proper(cxx):
    """The program that parses C++ for this driver: g++ names cc1plus."""
    result = subprocess.run([cxx, "-print-prog-name=cc1plus"], capture_output=True, text=True, env=untranslated())
    path = Path(result.stdout.strip()) if result.returncode == 0 else None
    if path is not None and path.is_absolute() and path.is_file():
        return path
    found = subprocess.run(["sh", "-c", f'command -v "{cxx}"'], capture_output=True, text=True).stdout.strip()
    return Path(found or cxx).resolve()


def candidates(binary):
    data = binary.read_bytes()
    words = set(re.findall(rb"([a-z][a-z0-9_]*)\0", data))
    tails = set()
    for word in words:
        for start in range(len(word)):
            if 0x61 <= word[start] <= 0x7A:  # a tail that starts with a letter
                tails.add(word[start:])
    return sorted(w.decode() for w in tails if b"__" not in w)


def refused_lines(cxx, std, lines):
    """The numbers (from 1) of the lines the compiler reports an error on."""
    result = subprocess.run([cxx, "-x", "c++", f"-std=gnu++{std}", "-fsyntax-only", "-pedantic-errors",
                             "-fmax-errors=0", "-"], input="\n".join(lines) + "\n", capture_output=True, text=True,
                            env=untranslated())
    return {int(m.group(1)) for m in re.finditer(r"^<stdin>:(\d+):\d+: error:", result.stderr, re.M)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cxx", required=True)
    parser.add_argument("--std", required=True, help="the project's language level, as 20")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    names = candidates(compiler_proper(args.cxx))
    # Each declaration ends at its own semicolon, where the parser takes up
    # again after an error.
    first = refused_lines(args.cxx, args.std, [f"int {name};" for name in names])
    flagged = [names[n - 1] for n in sorted(first)]
    second = refused_lines(args.cxx, args.std,
                           [f"struct KivProbe{k} {{ int {name}; }};" for k, name in enumerate(flagged)])
    words = sorted(flagged[n - 1] for n in second)
    # A compiler that refused none of its own keywords was not asked right.
    for must in ("class", "int", "return"):
        if must not in words:
            sys.exit(f"compilerwords: {args.cxx} did not refuse '{must}' as a name; the probe is broken")

    text = ["// Written by core/model/compilerwords.py at build time; do not edit.",
            '#include "core/model/harvestednames.hpp"', "", "namespace harvestedNames {", "",
            "// What the compiler refuses as a name: its keywords in the GNU dialect.",
            "constexpr std::string_view kCppCompilerWords[] = {"]
    row = "   "
    for word in words:
        item = f' "{word}",'
        if len(row) + len(item) > 110:
            text.append(row)
            row = "   "
        row += item
    text.append(row)
    text.append("};")
    text.append("std::span<const std::string_view> cppCompilerWords() { return kCppCompilerWords; }")
    text.append("")
    text.append("}  // namespace harvestedNames")
    output = Path(args.output)
    new = "\n".join(text) + "\n"
    if not output.exists() or output.read_text() != new:
        output.write_text(new)


if __name__ == "__main__":
    main()
