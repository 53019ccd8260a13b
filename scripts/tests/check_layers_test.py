#!/usr/bin/env python3
"""Tests of scripts/check-layers.py on a small checkout of its own.

The checkout holds the session window's folder including a wizard header
that only a private include path of the build reaches, an untracked output
folder that includes upward, and the build's compile_commands.json. The
check must see the first through the build's include paths, ignore the
second, and pass once the upward include is gone.
"""
import json
import os
import subprocess
import sys
import tempfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-layers.py")


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as out:
        out.write(text)


def check(root, build):
    run = subprocess.run([sys.executable, SCRIPT, "--build", build, root], capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def main():
    failures = []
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

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
