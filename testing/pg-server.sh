#!/usr/bin/env bash
# Runs a private PostgreSQL 15 server for a test run: a fresh cluster in a
# temporary folder, listening on 127.0.0.1 only, with its socket in that
# folder and the "orders" sample database loaded.
#
#   pg-server.sh start       start it; print "export KIV_PG_...=..." lines to eval
#   pg-server.sh env         print those lines again (server named by KIV_PG_DIR)
#   pg-server.sh stop        stop the server named by KIV_PG_DIR, remove its folder
#   pg-server.sh run CMD...  start, run CMD with the variables set and the
#                            server's client programs first on the PATH, stop
#                            (also when CMD or the start fails); exit with
#                            CMD's status
#
# KIV_PG_PORT chooses the port; without it a free one is picked. Run as root,
# the server runs as the unprivileged "postgres" system user.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
samples=${KIV_PG_SAMPLES:-$(dirname "$here")/samples}
pgbin=${KIV_PG_BIN:-/usr/lib/postgresql/15/bin}
db=kiv_orders
user=kiv
# A throwaway server reachable from loopback only: a fixed password is fine.
password=kiv

log() { echo "pg-server: $*" >&2; }

# Server commands run as the cluster's owner: "postgres" when we are root.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

pick_port() {
  local p
  for _ in $(seq 1 100); do
    p=$((20000 + RANDOM % 30000))
    if ! port_in_use "$p"; then echo "$p"; return 0; fi
  done
  log "no free port found"
  return 1
}

# Stops the server in folder $1 if it runs, then removes the folder. Refuses
# folders this script did not make.
stop_dir() {
  local dir=$1
  [ -n "$dir" ] && [ -d "$dir" ] || return 0
  case "$(basename "$dir")" in
    kiv-pg.*) ;;
    *) log "not a server folder of ours: $dir"; return 1 ;;
  esac
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$pgbin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 \
      || log "server in $dir did not stop cleanly"
  fi
  rm -rf "$dir"
}

start_dir=""
on_start_exit() {
  local status=$?
  if [ "$status" -ne 0 ]; then
    log "start failed; server log follows"
    [ -f "$start_dir/server.log" ] && cat "$start_dir/server.log" >&2
    stop_dir "$start_dir"
  fi
}

start() {
  start_dir=$(mktemp -d "${TMPDIR:-/tmp}/kiv-pg.XXXXXX")
  trap on_start_exit EXIT
  local dir=$start_dir
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$dir"
    if ! runuser -u postgres -- test -w "$dir"; then
      log "user postgres cannot reach $dir; set TMPDIR to a folder it can"
      return 1
    fi
  fi

  as_owner "$pgbin/initdb" -D "$dir/data" -U postgres -E UTF8 --locale=C.UTF-8 \
    --auth-local=trust --auth-host=scram-sha-256 -N >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; return 1; }
  cat >>"$dir/data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$dir'
max_connections = 40
fsync = off
synchronous_commit = off
full_page_writes = off
CONF

  # A picked port may be taken by someone else before the server binds it;
  # try a few.
  local port tries=1 started=""
  [ -n "${KIV_PG_PORT:-}" ] || tries=5
  for _ in $(seq 1 "$tries"); do
    port=${KIV_PG_PORT:-$(pick_port)}
    if as_owner "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -o "-p $port" \
         -w -t 60 start >/dev/null; then
      started=yes
      break
    fi
  done
  [ -n "$started" ] || return 1

  local psql=(psql -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$port")
  # The test user may make databases: a test whose tables must not show in
  # the sample's catalog makes a database of its own.
  "${psql[@]}" -U postgres -d postgres \
    -c "CREATE ROLE $user LOGIN CREATEDB PASSWORD '$password'" \
    -c "CREATE DATABASE $db OWNER $user" >/dev/null
  "${psql[@]}" -U "$user" -d "$db" -f "$samples/orders.pg.sql" >/dev/null

  cat >"$dir/env" <<ENV
export KIV_PG_DIR=$dir
export KIV_PG_HOST=127.0.0.1
export KIV_PG_PORT=$port
export KIV_PG_DB=$db
export KIV_PG_USER=$user
export KIV_PG_PASSWORD=$password
export KIV_PG_BIN=$pgbin
ENV
  trap - EXIT
  log "server running on 127.0.0.1:$port, database $db, folder $dir"
  cat "$dir/env"
}

need_dir() {
  if [ -z "${KIV_PG_DIR:-}" ]; then
    log "KIV_PG_DIR is not set; which server?"
    exit 2
  fi
}

case "${1:-}" in
  start)
    start
    ;;
  env)
    need_dir
    cat "$KIV_PG_DIR/env"
    ;;
  stop)
    need_dir
    stop_dir "$KIV_PG_DIR"
    log "server stopped"
    ;;
  run)
    shift
    [ $# -gt 0 ] || { log "run: no command given"; exit 2; }
    lines=$(start)
    eval "$lines"
    # The server's own client programs first: Debian's psql on the PATH is
    # a Perl script that picks a version, which costs more CPU than most of
    # the statements the tests run through it.
    export PATH="$KIV_PG_BIN:$PATH"
    trap 'stop_dir "$KIV_PG_DIR"' EXIT
    trap 'exit 130' INT TERM
    status=0
    "$@" || status=$?
    exit "$status"
    ;;
  *)
    echo "usage: $0 start|env|stop|run CMD..." >&2
    exit 2
    ;;
esac
