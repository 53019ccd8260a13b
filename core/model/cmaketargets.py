#!/usr/bin/env python3
"""cmaketargets.py - the target names CMake's generators make for themselves.

A C++ class's build fragment names a library target after the class's
library name, and a project that includes the fragment cannot hold a target
of that name besides those the generator writes for itself (all, clean,
depend, cmake_check_build_system, ...) and those CTest and CPack add
(test, package, Nightly, ...): CMake refuses some, and the Makefile
generator lets the library's rule override its own for others. So the names
are asked of CMake itself: a probe project that turns testing, dashboards,
packaging and installing on is configured with the Ninja and the Unix
Makefiles generators, and every target name either writes for itself is
collected. The Makefile generator is only asked to write its Makefile,
never run, so the probe needs no make: the project builds with Ninja
alone. The IDE generators' own targets (ALL_BUILD, ZERO_CHECK ...),
which CMake refuses on every generator, cannot be seen on this system: a
second probe asks CMake to make a target of each such name and keeps those
it refuses. Only names a library name could be (letters, digits and
"_ . + -", not starting with "." or "-") are kept, upper-cased, as library
names meet ignoring case.

Writes a C++ source defining cmakeTargets::reserved() (cmaketargets.hpp).
"""

import argparse
import pathlib
import re
import subprocess
import sys
import tempfile

PROBE = """cmake_minimum_required(VERSION 3.20)
project(kiv_target_probe NONE)
include(CTest)
set(CPACK_PACKAGE_NAME kiv_target_probe)
include(CPack)
install(FILES CMakeLists.txt DESTINATION share)
"""

# Targets that the IDE generators make for themselves: a probe keeps those
# CMake refuses to make on the generator it runs.
IDE_TARGETS = ("ALL_BUILD", "ZERO_CHECK", "RUN_TESTS", "INSTALL", "PACKAGE")

# What a library name may be: the generated name check refuses the rest.
LIBRARY_NAME = re.compile(r"[A-Za-z0-9_][A-Za-z0-9_.+-]*")


def configure(cmake, source, build, generator, *options):
    result = subprocess.run([cmake, "-S", source, "-B", build, "-G", generator, *options],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        sys.exit(f"cmaketargets: CMake could not configure the probe with {generator}:\n{result.stdout}")


def refused_targets(cmake, scratch, names):
    """The names of names that CMake refuses to make a target of."""
    source = pathlib.Path(scratch) / "refusals"
    source.mkdir()
    calls = "".join(f"add_custom_target({name})\n" for name in names)
    (source / "CMakeLists.txt").write_text(
        "cmake_minimum_required(VERSION 3.20)\nproject(kiv_refusal_probe NONE)\n" + calls)
    result = subprocess.run([cmake, "-S", str(source), "-B", str(source / "build"), "-G", "Ninja"],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    refused = set(re.findall(r'The target name "([^"]+)" is reserved', result.stdout))
    if result.returncode == 0 and refused:
        sys.exit(f"cmaketargets: CMake configured the probe but refused {refused}:\n{result.stdout}")
    return refused


def ninja_targets(ninja, build):
    """Every output that the Ninja build knows, phony targets included."""
    result = subprocess.run([ninja, "-C", build, "-t", "targets", "all"],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, check=True)
    return {line.rsplit(":", 1)[0].strip() for line in result.stdout.splitlines() if ":" in line}


def makefile_targets(build):
    """The rules of the top-level Makefile, which is where make looks for a
    target named on its command line."""
    rule = re.compile(r"^([^\s:#=][^\s:=]*)\s*:(?!=)")
    text = (pathlib.Path(build) / "Makefile").read_text()
    return {match.group(1) for match in map(rule.match, text.splitlines()) if match}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--ninja", required=True)
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="kiv-cmake-targets-") as scratch:
        source = pathlib.Path(scratch) / "source"
        source.mkdir()
        (source / "CMakeLists.txt").write_text(PROBE)
        names = set()
        ninja_build = str(pathlib.Path(scratch) / "ninja")
        configure(args.cmake, str(source), ninja_build, "Ninja")
        names |= ninja_targets(args.ninja, ninja_build)
        make_build = str(pathlib.Path(scratch) / "make")
        # CMake wants a make program named before it writes a Makefile; the
        # probe reads the Makefile and never runs one, so a name will do.
        configure(args.cmake, str(source), make_build, "Unix Makefiles", "-DCMAKE_MAKE_PROGRAM=make")
        names |= makefile_targets(make_build)
        names |= refused_targets(args.cmake, scratch, IDE_TARGETS)

    reserved = sorted({name.upper() for name in names if LIBRARY_NAME.fullmatch(name)})
    for expected in ("ALL", "CLEAN", "INSTALL", "TEST", "DEPEND", "CMAKE_CHECK_BUILD_SYSTEM", "NIGHTLY"):
        if expected not in reserved:
            sys.exit(f"cmaketargets: the probe found no target {expected}; found {reserved}")

    text = ["// Generated by core/model/cmaketargets.py from the CMake that built this tree.",
            '#include "core/model/cmaketargets.hpp"',
            "",
            "namespace cmakeTargets {",
            "",
            "namespace {",
            "constexpr std::string_view kReserved[] = {"]
    text += [f'    "{name}",' for name in reserved]
    text += ["};",
             "}  // namespace",
             "",
             "std::span<const std::string_view> reserved() { return kReserved; }",
             "",
             "}  // namespace cmakeTargets",
             ""]
    output = pathlib.Path(args.output)
    content = "\n".join(text)
    # Rewritten only when it changes, so a rerun rebuilds nothing.
    if not output.exists() or output.read_text() != content:
        output.write_text(content)


if __name__ == "__main__":
    main()
