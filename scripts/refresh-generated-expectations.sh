#!/usr/bin/env bash
# Writes the expected trees of generated sources (tools/cmdline/tests/expected)
# again from the current build: builds zoracmd and the test that compares
# them, then runs that test with KIV_UPDATE_GENERATED set, so that each case
# generates exactly as the test does and keeps what it wrote. For a change
# of the templates or the code generator whose new output is meant; review
# it with git diff before committing.
#
# Usage: scripts/refresh-generated-expectations.sh [build dir]  (default: build)
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build}

cmake --build "$build_dir" --target tools_cmdline_generated_test zoracmd zorakv10
KIV_UPDATE_GENERATED=1 ctest --test-dir "$build_dir" -R '^tools\.cmdline\.Mappings/GeneratedOutput\.' \
  --output-on-failure
git -C "$source_dir" status --short -- tools/cmdline/tests/expected
