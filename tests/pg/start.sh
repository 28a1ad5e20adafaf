#!/usr/bin/env bash
# Starts a throw-away PostgreSQL cluster for the store tests and prints the
# lines that point the tests at it, for eval:
#
#   eval "$(bash tests/pg/start.sh)"
#   ... run the tests ...
#   bash tests/pg/stop.sh
#
# The cluster lives in a fresh temporary folder, listens on 127.0.0.1 only
# (and on a unix socket inside that folder), and accepts only the generated
# password of the user zurav_test. Run as root, the server runs as the
# postgres system user (created when missing), since it refuses to run as root.
# Everything but the export lines goes to stderr.
set -euo pipefail

log() { echo "start.sh: $*" >&2; }

bindir=""
for dir in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
  if [[ -x "$dir/initdb" && -x "$dir/pg_ctl" && -x "$dir/postgres" ]]; then
    bindir="$dir"
    break
  fi
done
if [[ -z "$bindir" ]]; then
  log "no PostgreSQL server found under /usr/lib/postgresql/*/bin"
  exit 1
fi

# Runs a server program as the cluster's owner.
as_owner() { "$@"; }
if [[ "$(id -u)" == 0 ]]; then
  if ! id -u postgres >/dev/null 2>&1; then
    log "creating the postgres system user"
    useradd --system --no-create-home --shell /usr/sbin/nologin postgres >&2
  fi
  as_owner() { runuser -u postgres -- "$@"; }
fi

dir="$(mktemp -d "${TMPDIR:-/tmp}/zurav-pg.XXXXXXXX")"
# Marks the folder as ours, so that stop.sh removes only a folder made here.
touch "$dir/zurav-test-cluster"
cleanup_on_failure() {
  if [[ -n "${started_pid:-}" ]]; then
    kill -INT "$started_pid" 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$started_pid" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -rf "$dir"
}
trap cleanup_on_failure ERR
if [[ "$(id -u)" == 0 ]]; then
  chown postgres: "$dir"
fi
chmod 700 "$dir"

password="$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)"
pwfile="$dir/pwfile"
(umask 077; printf '%s\n' "$password" >"$pwfile")
if [[ "$(id -u)" == 0 ]]; then
  chown postgres: "$pwfile"
fi

# A UTF-8 locale makes lower() fold case beyond ASCII.
locale_args=(--no-locale)
if locale -a 2>/dev/null | grep -qix 'c.utf-\?8'; then
  locale_args=(--locale=C.UTF-8)
fi

as_owner "$bindir/initdb" -D "$dir/data" -U zurav_test --pwfile="$pwfile" \
  --auth-host=scram-sha-256 --auth-local=scram-sha-256 -E UTF8 "${locale_args[@]}" >&2
rm -f "$pwfile"

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

started_pid=""
for _ in 1 2 3 4 5 6 7 8; do
  port=$((20000 + RANDOM % 40000))
  if port_in_use "$port"; then
    continue
  fi
  if as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 start \
      -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$dir -c fsync=off -c max_connections=50" >&2; then
    started_pid="$(head -n 1 "$dir/data/postmaster.pid")"
    # restart.sh starts the server again on the same port.
    printf '%s\n' "$port" >"$dir/port"
    break
  fi
  log "port $port did not work, trying another"
done
if [[ -z "$started_pid" ]]; then
  log "the server did not start; its log:"
  cat "$dir/server.log" >&2 || true
  rm -rf "$dir"
  exit 1
fi
trap - ERR

echo "export ZURAV_TEST_PG_URI=postgresql://zurav_test:$password@127.0.0.1:$port/postgres"
echo "export ZURAV_TEST_PG_PID=$started_pid"
echo "export ZURAV_TEST_PG_DIR=$dir"
