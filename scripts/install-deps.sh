#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run:
# compiler and build tools (Python for the layer check), test libraries,
# the allocator that kiv's programs link for their heap (mimalloc), the
# hash of generation's records (xxhash, its header alone), the ODBC
# driver manager with the SQLite and PostgreSQL drivers, a
# PostgreSQL server, Qt 6 Widgets, the JDK with the JDBC jars, Xvfb (and
# XTest for pointer clicks) for real windows, a D-Bus session bus for tests
# that run sessions as on a desktop (dbus-run-session) and a font package,
# so that offscreen GUI tests measure text the same way everywhere.
# Idempotent: when every package is present it returns at once without
# touching apt.
set -euo pipefail

PACKAGES=(
  build-essential g++ cmake ninja-build ccache pkg-config git python3
  libmimalloc-dev libxxhash-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  unixodbc unixodbc-dev libsqliteodbc odbc-postgresql
  sqlite3 libsqlite3-dev
  postgresql postgresql-client libpq-dev  # libpq: calls_bench's floor
  locales  # locale sources: a test builds a German locale with localedef
  qt6-base-dev qt6-base-dev-tools libgl-dev libx11-dev libxtst-dev libxcb1-dev
  openjdk-17-jdk-headless libxerial-sqlite-jdbc-java libpostgresql-jdbc-java
  xvfb xauth dbus-daemon
  twm xfonts-base  # a window manager, and the core fonts it draws with, for the X tests run under one
  x11-apps  # xwd: an X test reads a box as a screen capture program does
  abigail-tools  # abidw and abidiff: the runtime's exported interface, which the ABI check compares
  fonts-dejavu-core
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${#missing[@]} packages: ${missing[*]}"
echo "install-deps: on a fresh machine this takes several minutes; each package is named as it is fetched and set up"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "install-deps: reading the package lists"
$SUDO apt-get update -qq
# apt's own lines, thinned to the ones that show progress; sed (unlike grep)
# succeeds when nothing matches, so apt's status decides the pipeline's.
$SUDO apt-get install -y --no-install-recommends -o Dpkg::Use-Pty=0 "${missing[@]}" |
  sed -un -e 's/^Need to get \(.*\)/install-deps: downloading \1/p' \
    -e 's/^Get:[0-9]* [^ ]* [^ ]* [^ ]* \([^ ]*\) .*/  fetched \1/p' \
    -e 's/^Setting up \([^ ]*\) .*/  set up \1/p'
# The Debian PostgreSQL package may start a cluster of its own; tests run a
# private server, so the system one is left as the package set it up.
echo "install-deps: done"
