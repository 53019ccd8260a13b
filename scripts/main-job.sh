#!/usr/bin/env bash
# The main job on a fresh machine: installs what the project needs, builds
# the system (without its tests and benchmarks: scripts/test-all.sh builds
# those), installs the tree under a prefix, shows what was built and where,
# and runs the two demos. The C++ demo: the installed zoracmd generates the
# classes of the sample mapping orders-cpp.kiv with the installed template
# set, g++ builds them with the demo program against the installed runtime
# (through its pkg-config file), and the demo runs on the SQLite sample
# through ODBC. The Java demo: scripts/java-sample.sh. The generated sources
# of both are kept, and their folders named at the end of each part.
#
#   PREFIX          install prefix (default: out)
#   KIV_BUILD_DIR   build tree (default: build)
#   KIV_WORK_DIR    work folder of the demos (default: work); the C++ demo
#                   uses cpp/, the Java demo java/
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=${KIV_BUILD_DIR:-$root/build}
prefix=${PREFIX:-$root/out}
export CCACHE_BASEDIR=$root

bash scripts/install-deps.sh

cmake -S "$root" -B "$build" -G Ninja -DKIV_BUILD_TESTS=OFF -DKIV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
cmake --install "$build" --prefix "$prefix" >/dev/null

# Lists the files of one installed folder, or says it is empty.
show() {
  local label=$1 dir=$prefix/$2
  echo "$label ($dir):"
  if [ -d "$dir" ] && [ -n "$(ls -A "$dir")" ]; then
    (cd "$dir" && find . -type f -o -type l | sed 's|^\./|  |' | sort)
  else
    echo "  (none yet)"
  fi
}

echo
echo "Installed under $prefix:"
show "programs" bin
show "libraries and resource modules" lib
show "templates, samples and mappings" share/kiv

show "runtime headers" include/kiv

# The C++ demo, in its own work folder: the SQLite sample as the data source
# that the mapping names, then generate, build and run. No template variable
# is set: the installed zoracmd finds the installed C++ template set.
work=${KIV_WORK_DIR:-$root/work}
demo=$work/cpp
rm -rf "$demo"
mkdir -p "$demo/classes"
demo=$(cd "$demo" && pwd)
share=$prefix/share/kiv
sqlite_driver=$(find /usr/lib -name libsqlite3odbc.so -print -quit)
sqlite3 "$demo/orders.sqlite" < "$share/samples/orders.sqlite.sql"
printf '[SQLite3]\nDriver=%s\n' "$sqlite_driver" > "$demo/odbcinst.ini"
printf '[kiv_orders_sqlite]\nDriver=SQLite3\nDatabase=%s\n' "$demo/orders.sqlite" > "$demo/odbc.ini"
export ODBCSYSINI=$demo ODBCINI=$demo/odbc.ini
unset KIVSNIP ZORASNIP LUCPPMAIN
export KIVLANG=CPP

echo
echo "C++ demo in $demo: generating the classes of $share/samples/orders-cpp.kiv"
cp "$share/samples/orders-cpp.kiv" "$demo/classes/"
(cd "$demo/classes" && "$prefix/bin/zoracmd" /F /Q orders-cpp.kiv)
(cd "$demo/classes" && ls *.hpp *.cpp | sed 's/^/  /')
echo "building them with the demo program against the installed runtime ($prefix/lib/pkgconfig/kiv.pc)"
# shellcheck disable=SC2046  # the flags are words of their own
(cd "$demo/classes" && g++ -std=c++20 -Wall -Wextra -I. -o ../orders-demo *.cpp "$share/samples/orders-cpp-demo.cpp" \
  $(pkg-config --cflags --libs "$prefix/lib/pkgconfig/kiv.pc"))
echo "running it on the SQLite sample:"
"$demo/orders-demo" | sed 's/^/  /'
echo "Generated C++ sources: $demo/classes"

# --- Java sample -----------------------------------------------------------
# Generates, compiles and runs the Java classes of the installed
# samples/orders.kiv on the SQLite sample (scripts/java-sample.sh).
echo
unset KIVLANG
bash scripts/java-sample.sh "$prefix" "$work/java"

# --- the GUI ---------------------------------------------------------------
echo
echo "To open the installed session window with the Java sample mapping (under X):"
echo "  $prefix/bin/kiv $share/samples/orders.kiv"
