#!/usr/bin/env bash
# Starts again, on the same port, a cluster that start.sh made and that has
# been stopped (for tests of a server that goes away and comes back), and
# prints the new server's process id.
#
#   bash tests/pg/restart.sh DIR
set -euo pipefail

log() { echo "restart.sh: $*" >&2; }

dir="${1:-}"
if [[ -z "$dir" || ! -f "$dir/zurav-test-cluster" || ! -f "$dir/port" ]]; then
  log "usage: restart.sh DIR (a folder that start.sh made)"
  exit 2
fi
port="$(cat "$dir/port")"
bindir=""
for candidate in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
  if [[ -x "$candidate/pg_ctl" ]]; then bindir="$candidate"; break; fi
done
[[ -n "$bindir" ]] || { log "no PostgreSQL server found"; exit 1; }
as_owner() { "$@"; }
if [[ "$(id -u)" == 0 ]]; then
  as_owner() { runuser -u postgres -- "$@"; }
fi
as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 start \
  -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$dir -c fsync=off -c max_connections=50" >&2
head -n 1 "$dir/data/postmaster.pid"
