#!/usr/bin/env bash
# From a fresh machine to a working design database on the embedded SQLite
# store: installs the build's packages, builds, creates the settings file and
# the site (unless they exist), and reports the site's status.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)" --target zurav zurav-control zurav-cli
config="${ZURAV_CONFIG:-${XDG_CONFIG_HOME:-$HOME/.config}/zurav/zurav.conf}"
if [ ! -e "$config" ]; then
  build/default/zurav init
fi
build/default/zurav status
