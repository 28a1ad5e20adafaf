#!/usr/bin/env bash
# Installs the Debian packages zurav's build, tests and benchmarks need.
# (sqlite3, the shell: a test checks that it opens and checks a site file.)
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
sudo_cmd=""
if [ "$(id -u)" != 0 ]; then sudo_cmd="sudo"; fi
$sudo_cmd apt-get update -q
$sudo_cmd apt-get install -y -q --no-install-recommends \
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev binutils \
  libsqlite3-dev sqlite3 libpq-dev postgresql libpugixml-dev libicu-dev libstb-dev libsodium-dev \
  googletest libgtest-dev libgmock-dev libbenchmark-dev
