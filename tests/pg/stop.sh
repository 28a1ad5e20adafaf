#!/usr/bin/env bash
# Stops the cluster that start.sh started and removes its folder:
#
#   bash tests/pg/stop.sh            (uses ZURAV_TEST_PG_PID and ZURAV_TEST_PG_DIR)
#   bash tests/pg/stop.sh PID DIR
#
# The server is stopped by its process id only, and only when that id is the
# one the cluster's own postmaster.pid names.
set -euo pipefail

log() { echo "stop.sh: $*" >&2; }

pid="${1:-${ZURAV_TEST_PG_PID:-}}"
dir="${2:-${ZURAV_TEST_PG_DIR:-}}"
if [[ -z "$pid" || -z "$dir" ]]; then
  log "usage: stop.sh PID DIR (or set ZURAV_TEST_PG_PID and ZURAV_TEST_PG_DIR)"
  exit 2
fi
if [[ ! "$pid" =~ ^[0-9]+$ ]]; then
  log "not a process id: $pid"
  exit 2
fi
if [[ ! -f "$dir/zurav-test-cluster" ]]; then
  log "$dir is not a folder that start.sh made; leaving it alone"
  exit 2
fi

if kill -0 "$pid" 2>/dev/null; then
  recorded="$(head -n 1 "$dir/data/postmaster.pid" 2>/dev/null || true)"
  if [[ "$recorded" != "$pid" ]]; then
    log "process $pid is not this cluster's server (postmaster.pid says '${recorded}'); leaving it alone"
    exit 1
  fi
  # SIGINT: fast shutdown (sessions are ended, nothing is left half-written).
  kill -INT "$pid"
  for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    log "the server (pid $pid) did not stop within 30 s; its folder stays: $dir"
    exit 1
  fi
fi
rm -rf "$dir"
