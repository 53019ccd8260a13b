#!/usr/bin/env python3
"""Tests of scripts/check-layers.py on small checkouts of their own.

The first checkout holds the session window's folder including a wizard
header that only a private include path of the build reaches, an untracked
output folder that includes upward, and the build's compile_commands.json.
The check must see the first through the build's include paths, ignore the
second, and pass once the upward include is gone.

The second is a CMake project whose session target has a private include
path to the wizard's folder, configured with unity batches on and off: the
batches list only the build tree's generated files, and the check must still
give each source its batch's paths and see the upward include.

The first also holds a README whose table of layers puts the wizard in
the platform's row, below the framework it uses, and a platform header
that includes the framework's through a macro, which only the session
window's source compiles: the check must name both.

The third holds a platform header that includes a runtime header in angle
brackets, which only the runtime's include paths reach: the runtime
includes the platform header through one of its own, so the compiler
resolves the upward include with the runtime's paths, and the check must
too.

The fourth is a small CMake project that ninja builds, into which each
kind of upward dependency that no include line shows is planted in turn:
an include into a folder the map does not name (samples/), a header in a
tests/ folder, an include through a macro, a header the build generated in
its own tree, -include, a precompiled header, a library linked upward
with nothing included, a function of a higher folder called through a
declaration of the caller's own, a function and an object of a higher
folder reached through weak references, and an untracked source. The
check must name each from what the build saw, and must fail on the same
project configured but not built, naming an object it lacks, and on a
build older than a header it compiled, naming the object. A source that
leans on an include of the source batched before it builds only in
batches: without them (as the sanitizer tree builds) it fails to compile.

    check_layers_test.py [--cmake CMAKE]
"""
import argparse
import importlib.util
import json
import os
import subprocess
import sys
import tempfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-layers.py")

PROJECT = """cmake_minimum_required(VERSION 3.25)
project(layers CXX)
add_library(session STATIC gui/session/sessionview.cpp gui/session/viewactions.cpp)
target_include_directories(session PRIVATE ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR}/gui wizard)
"""


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as out:
        out.write(text)


def check(root, build):
    run = subprocess.run([sys.executable, SCRIPT, "--build", build, root], capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def check_unity_batches(cmake, failures):
    """The upward include planted in a source that a unity batch compiles,
    and in the same source compiled on its own."""
    with tempfile.TemporaryDirectory(prefix="kivlayers") as root:
        write(root, "CMakeLists.txt", PROJECT)
        write(root, "platform/trellis/istring.hpp", "#pragma once\n")
        write(root, "wizard/guidebook.hpp", "#pragma once\n")
        write(root, "gui/session/viewactions.cpp", '#include "trellis/istring.hpp"\n')
        write(root, "gui/session/sessionview.cpp", '#include "trellis/istring.hpp"\n#include <guidebook.hpp>\n')
        write(root, ".gitignore", "build*/\n")
        subprocess.run(["git", "init", "-q", root], check=True)
        subprocess.run(["git", "-C", root, "add", "."], check=True)
        for unity in ("ON", "OFF"):
            build = os.path.join(root, "build-unity-" + unity)
            configured = subprocess.run([cmake, "-S", root, "-B", build, "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON",
                                         "-DCMAKE_UNITY_BUILD=" + unity], capture_output=True, text=True)
            if configured.returncode != 0:
                failures.append(f"the project did not configure with unity {unity}:\n" + configured.stdout +
                                configured.stderr)
                continue
            status, output = check(root, build)
            if status != 1 or "gui/session/sessionview.cpp:2: gui/session includes guidebook.hpp from wizard" \
                    not in output:
                failures.append(f"an upward include passed with unity batches {unity}:\n" + output)


def check_through_a_header(failures):
    """An upward include that only the paths of a source including the
    header (through another header) resolve."""
    with tempfile.TemporaryDirectory(prefix="kivlayers") as root:
        build = os.path.join(root, "build")
        write(root, "platform/trellis/istring.cpp", '#include "trellis/ilist.hpp"\n')
        write(root, "platform/trellis/ilist.hpp", "#pragma once\n#include <vector>\n#include <ida/idastmt.hpp>\n")
        write(root, "runtime/ida/idastmt.hpp", "#pragma once\n")
        write(root, "runtime/ida/idaquery.hpp", '#pragma once\n#include "trellis/ilist.hpp"\n')
        write(root, "runtime/ida/idaquery.cpp", '#include "ida/idaquery.hpp"\n#include "ida/idastmt.hpp"\n')
        write(root, ".gitignore", "build/\n")
        os.makedirs(build)
        entries = [
            {"directory": build, "file": os.path.join(root, "platform/trellis/istring.cpp"),
             "command": f"c++ -I{root}/platform -c istring.cpp"},
            {"directory": build, "file": os.path.join(root, "runtime/ida/idaquery.cpp"),
             "command": f"c++ -I{root}/runtime -I{root}/platform -c idaquery.cpp"},
        ]
        with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as out:
            json.dump(entries, out)
        subprocess.run(["git", "init", "-q", root], check=True)
        subprocess.run(["git", "-C", root, "add", "."], check=True)
        status, output = check(root, build)
        if status != 1 or "platform/trellis/ilist.hpp:3: platform/trellis includes ida/idastmt.hpp from runtime/ida" \
                not in output:
            failures.append("an upward include that an including source's paths resolve passed:\n" + output)

        write(root, "platform/trellis/ilist.hpp", "#pragma once\n#include <vector>\n")
        subprocess.run(["git", "-C", root, "add", "."], check=True)
        status, output = check(root, build)
        if status != 0:
            failures.append("the tree without the upward include failed:\n" + output)


BUILT_PROJECT = """cmake_minimum_required(VERSION 3.25)
project(layers CXX)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
add_library(trellis SHARED platform/trellis/istring.cpp)
target_include_directories(trellis PUBLIC ${CMAKE_SOURCE_DIR}/platform)
add_library(wizard SHARED wizard/guidebook.cpp)
add_library(gui SHARED gui/session/sessionview.cpp gui/framework/frame.cpp)
target_include_directories(gui PRIVATE ${CMAKE_SOURCE_DIR}/gui)
target_link_libraries(gui PRIVATE trellis)
include(plant.cmake OPTIONAL)
"""

BUILT_FILES = {
    "platform/trellis/istring.hpp": "#pragma once\nint length();\n",
    "platform/trellis/istring.cpp": '#include "trellis/istring.hpp"\nint length() { return 1; }\n',
    "platform/trellis/tests/fixture.hpp": "#pragma once\n",
    "samples/demo.hpp": "#pragma once\n",
    "wizard/guidebook.hpp": "#pragma once\nint guide();\n",
    "wizard/guidebook.cpp": '#include "guidebook.hpp"\nint guide() { return 2; }\n',
    "gui/session/sessionview.hpp": "#pragma once\nint view();\n",
    "gui/session/sessionview.cpp": '#include "session/sessionview.hpp"\n#include "trellis/istring.hpp"\n'
                                   "int view() { return length(); }\n",
    "gui/framework/frame.cpp": '#include "trellis/istring.hpp"\nint frame() { return length(); }\n',
}

# (what, {file: text}, plant.cmake, what the check must say)
PLANTS = [
    ("an include into samples/", {"platform/trellis/istring.cpp": '#include "samples/demo.hpp"\nint length() { return 1; }\n'},
     "target_include_directories(trellis PRIVATE ${CMAKE_SOURCE_DIR})", "samples/demo.hpp from samples"),
    ("a header in a tests/ folder",
     {"platform/trellis/istring.cpp": '#include "trellis/tests/fixture.hpp"\nint length() { return 1; }\n'},
     "", "platform/trellis/tests/fixture.hpp from tests"),
    ("an include through a macro",
     {"gui/session/sessionview.cpp": '#define GUIDE "guidebook.hpp"\n#include GUIDE\nint view() { return 0; }\n'},
     "target_include_directories(gui PRIVATE ${CMAKE_SOURCE_DIR}/wizard)",
     "gui/session was compiled with wizard/guidebook.hpp from wizard"),
    ("a header generated in the build tree",
     {"platform/trellis/istring.cpp": '#include "wizard/made.hpp"\nint length() { return 1; }\n'},
     'file(WRITE ${CMAKE_BINARY_DIR}/wizard/made.hpp "#pragma once\\n")\n'
     "target_include_directories(trellis PRIVATE ${CMAKE_BINARY_DIR})",
     "platform/trellis was compiled with BUILD/wizard/made.hpp from wizard"),
    ("-include", {}, "target_compile_options(trellis PRIVATE -include ${CMAKE_SOURCE_DIR}/wizard/guidebook.hpp)",
     "platform/trellis was compiled with wizard/guidebook.hpp from wizard"),
    ("a precompiled header", {}, "target_precompile_headers(trellis PRIVATE ${CMAKE_SOURCE_DIR}/wizard/guidebook.hpp)",
     "platform/trellis was compiled with wizard/guidebook.hpp from wizard"),
    ("a library linked upward with nothing included", {}, "target_link_libraries(trellis PRIVATE wizard)",
     "BUILD/libtrellis.so (platform/trellis) links BUILD/libwizard.so (wizard)"),
    ("a function called through a declaration of the caller's own",
     {"platform/trellis/istring.cpp": "int guide();\nint length() { return guide(); }\n"}, "",
     "platform/trellis uses 1 symbol(s) that only wizard defines, which is not below it: guide()"),
    # An optional hook: a weak reference, taken only where something defines it.
    ("a function of a higher folder called through a weak reference",
     {"platform/trellis/istring.cpp": "__attribute__((weak)) int guide();\nint length() { return &guide ? guide() : 1; }\n"},
     "", "platform/trellis uses 1 symbol(s) that only wizard defines, which is not below it: guide()"),
    ("an object of a higher folder read through a weak reference",
     {"platform/trellis/istring.cpp": "extern int hook __attribute__((weak));\nint length() { return &hook ? hook : 1; }\n",
      "wizard/guidebook.cpp": '#include "guidebook.hpp"\nint hook = 3;\nint guide() { return 2; }\n'},
     "", "platform/trellis uses 1 symbol(s) that only wizard defines, which is not below it: hook"),
    ("an untracked source", {"platform/trellis/stray.cpp": '#include "guidebook.hpp"\n'},
     "target_sources(trellis PRIVATE platform/trellis/stray.cpp)\n"
     "target_include_directories(trellis PRIVATE ${CMAKE_SOURCE_DIR}/wizard)",
     "platform/trellis/stray.cpp:1: platform/trellis includes guidebook.hpp from wizard"),
]


def build_project(cmake, root, build, *options):
    """Configures and builds the project with ninja; (status, output)."""
    run = subprocess.run([cmake, "-S", root, "-B", build, "-G", "Ninja", *options], capture_output=True, text=True)
    if run.returncode == 0:
        run = subprocess.run([cmake, "--build", build], capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def check_what_the_build_saw(cmake, failures):
    """Each planted dependency, in a project built for it alone."""
    with tempfile.TemporaryDirectory(prefix="kivlayers") as root:
        write(root, "CMakeLists.txt", BUILT_PROJECT)
        for path, text in BUILT_FILES.items():
            write(root, path, text)
        write(root, ".gitignore", "build*/\nplant.cmake\n")
        subprocess.run(["git", "init", "-q", root], check=True)
        subprocess.run(["git", "-C", root, "add", "."], check=True)
        status, output = build_project(cmake, root, os.path.join(root, "build-clean"))
        if status != 0:
            failures.append("the clean project did not build:\n" + output)
            return
        status, output = check(root, os.path.join(root, "build-clean"))
        if status != 0 or "what the build compiled and linked" not in output:
            failures.append("the clean project failed the check:\n" + output)
        # A header changed after the build: the objects that include it
        # hold what it said before, and the check must not read them.
        header = os.path.join(root, "platform/trellis/istring.hpp")
        before = os.stat(header)
        os.utime(header, (before.st_atime, before.st_mtime + 60))
        status, output = check(root, os.path.join(root, "build-clean"))
        os.utime(header, ns=(before.st_atime_ns, before.st_mtime_ns))
        if status != 1 or "sessionview.cpp) is older than platform/trellis/istring.hpp" not in output:
            failures.append("a build older than a header it compiled passed the check:\n" + output)

        for number, (what, files, plant, said) in enumerate(PLANTS):
            for path, text in files.items():
                write(root, path, text)
            write(root, "plant.cmake", plant + "\n")
            build = os.path.join(root, f"build-{number}")
            status, output = build_project(cmake, root, build)
            if status != 0:
                failures.append(f"{what}: the project did not build:\n" + output)
            else:
                status, output = check(root, build)
                if status != 1 or said not in output:
                    failures.append(f"{what} passed the check, or was not named ({said}):\n" + output)
            for path in files:
                if path in BUILT_FILES:
                    write(root, path, BUILT_FILES[path])
                else:
                    os.remove(os.path.join(root, path))
            os.remove(os.path.join(root, "plant.cmake"))

        # A tree configured but not built has made no object to read.
        unbuilt = os.path.join(root, "build-unbuilt")
        subprocess.run([cmake, "-S", root, "-B", unbuilt, "-G", "Ninja"], capture_output=True, check=True)
        status, output = check(root, unbuilt)
        if status != 1 or "platform/trellis/istring.cpp) is listed in compile_commands.json but the build has not " \
                          "made it" not in output:
            failures.append("a tree not yet built passed the check:\n" + output)

        # frame.cpp calls view() that only the batch's earlier source
        # declares: batched, the two build and the batch's record is charged
        # to the two folders together; alone, frame.cpp does not compile.
        write(root, "gui/framework/frame.cpp", "int frame() { return view(); }\n")
        status, output = build_project(cmake, root, os.path.join(root, "build-unity"), "-DCMAKE_UNITY_BUILD=ON")
        if status != 0:
            failures.append("the batched project did not build:\n" + output)
        else:
            status, output = check(root, os.path.join(root, "build-unity"))
            if "gui/framework and gui/session share unity batches" not in output:
                failures.append("the check did not say that a batch mixes folders:\n" + output)
        status, output = build_project(cmake, root, os.path.join(root, "build-alone"), "-DCMAKE_UNITY_BUILD=OFF")
        if status == 0 or "frame.cpp" not in output:
            failures.append("a missing include hidden by a batch built without batches:\n" + output)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", default="cmake")
    args = parser.parse_args()
    failures = []
    check_unity_batches(args.cmake, failures)
    check_what_the_build_saw(args.cmake, failures)
    check_through_a_header(failures)
    with tempfile.TemporaryDirectory(prefix="kivlayers") as root:
        build = os.path.join(root, "build")
        write(root, "platform/trellis/istring.hpp", "#pragma once\n")
        write(root, "gui/framework/wizardgate.hpp", '#include "trellis/istring.hpp"\n')
        write(root, "wizard/wfbuilder.hpp", '#include "framework/wizardgate.hpp"\n')
        write(root, "gui/session/viewactions.cpp", '#include "framework/wizardgate.hpp"\n#include "wfbuilder.hpp"\n')
        # An installed or generated tree that git does not track.
        write(root, "out/include/trellis/up.hpp", '#include "wfbuilder.hpp"\n')
        write(root, ".gitignore", "out/\nbuild/\n")
        os.makedirs(build)
        entry = {"directory": build, "file": os.path.join(root, "gui/session/viewactions.cpp"),
                 "command": "c++ -I%s -I%s/platform -I%s/gui -I%s/wizard -c viewactions.cpp" % ((root,) * 4)}
        with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as out:
            json.dump([entry], out)
        subprocess.run(["git", "init", "-q", root], check=True)
        subprocess.run(["git", "-C", root, "add", "."], check=True)

        status, output = check(root, build)
        if status != 1 or "gui/session/viewactions.cpp:2: gui/session includes wfbuilder.hpp from wizard" not in output:
            failures.append("an upward include through a private include path passed:\n" + output)
        if "out/" in output:
            failures.append("an untracked output folder was checked:\n" + output)

        # The same header in angle brackets: the compiler finds it the same way.
        write(root, "gui/session/viewactions.cpp",
              '#include "framework/wizardgate.hpp"\n#include <vector>\n#include <wfbuilder.hpp>\n')
        status, output = check(root, build)
        if status != 1 or "gui/session/viewactions.cpp:3: gui/session includes wfbuilder.hpp from wizard" not in output:
            failures.append("an upward include in angle brackets passed:\n" + output)

        write(root, "gui/session/viewactions.cpp", '#include "framework/wizardgate.hpp"\n#include <vector>\n')
        status, output = check(root, build)
        if status != 0:
            failures.append("a clean tree failed:\n" + output)

        # The README's table of layers is held to the map: a folder placed in
        # a row below a folder it uses fails, the map's order passes.
        spec = importlib.util.spec_from_file_location("check_layers", SCRIPT)
        layers = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(layers)
        every = ", ".join(f"`{folder}`" for folder in layers.LAYERS)
        for folder in layers.LAYERS:
            os.makedirs(os.path.join(root, folder), exist_ok=True)
        table = ("# Tree\n\n## Layout\n\nAll of them: {every}.\n\n| layer | folders | what |\n|---|---|---|\n"
                 "| platform | `platform/trellis`{moved} | the base |\n"
                 "| GUI | `platform/trellis-gui`, `gui/framework`{kept} | windows |\n\n## Next\n")
        write(root, "README.md", table.format(every=every, moved=", `wizard`", kept=""))
        status, output = check(root, build)
        if status != 1 or 'puts wizard in the row "platform", below gui/framework' not in output:
            failures.append("a README row below what it uses passed:\n" + output)
        write(root, "README.md", table.format(every=every, moved="", kept=", `wizard`"))
        status, output = check(root, build)
        if status != 0:
            failures.append("a README table in the map's order failed:\n" + output)

        # A platform header that reaches up through a macro, compiled only by
        # the session window's source, whose folder may use what it reaches.
        write(root, "platform/trellis/bridge.hpp", '#pragma once\n#define UP "framework/wizardgate.hpp"\n#include UP\n')
        write(root, "gui/session/viewactions.cpp", '#include "framework/wizardgate.hpp"\n#include "trellis/bridge.hpp"\n')
        subprocess.run(["git", "-C", root, "add", "."], check=True)
        status, output = check(root, build)
        if status != 1 or ("platform/trellis/bridge.hpp:3: platform/trellis includes gui/framework/wizardgate.hpp "
                           "through a macro") not in output:
            failures.append("an upward include through a macro in a lower header passed:\n" + output)

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
