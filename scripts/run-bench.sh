#!/usr/bin/env bash
# Builds the benchmarks and runs each program, with a temporary PostgreSQL
# server on loopback for the server-store benchmarks. Every program prints the
# median of repeated runs and its ratio to the raw engine.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
cmake --preset default
cmake --build --preset default -j "$(nproc)"
pg_started=0
trap '[ "$pg_started" = 1 ] && bash "$here/tests/pg/stop.sh"' EXIT
if [ -z "${ZURAV_TEST_PG_URI:-}" ]; then
  eval "$(bash "$here/tests/pg/start.sh")"
  pg_started=1
fi
for program in build/default/bench/bench_*; do
  echo "== $program"
  "$program" "$@"
done
