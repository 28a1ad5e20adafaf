#!/usr/bin/env bash
# Builds zurav with a CMake preset and runs its whole test suite, with a
# temporary PostgreSQL server on loopback for the tests of the server store.
#   scripts/run-tests.sh [default|asan]
set -euo pipefail
preset="${1:-default}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"

pg_started=0
stop_pg() {
  if [ "$pg_started" = 1 ]; then
    bash "$here/tests/pg/stop.sh" || true
  fi
}
trap stop_pg EXIT
if [ -z "${ZURAV_TEST_PG_URI:-}" ] && [ -x "$(ls -d /usr/lib/postgresql/*/bin/initdb 2>/dev/null | tail -n1)" ]; then
  eval "$(bash "$here/tests/pg/start.sh")"
  pg_started=1
fi
if [ -z "${ZURAV_TEST_PG_URI:-}" ]; then
  echo "note: no PostgreSQL server found; the server-store tests will be skipped" >&2
fi

ctest --preset "$preset"
