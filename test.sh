#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite. The
# database tests (label "postgres") run against Debian's PostgreSQL cluster,
# which is started here and stopped again at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
source "$root/tools/setup.sh"
source "$root/tools/postgres.sh"
km_install_packages
km_build "$root"
km_start_postgres
trap km_stop_postgres EXIT
export QT_QPA_PLATFORM=offscreen
cd "$root/build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
