#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite. The
# database tests (label "postgres") run against Debian's PostgreSQL cluster,
# the print tests (label "cups") against a CUPS scheduler of their own with a
# PDF queue; both are started here and stopped again at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
source "$root/tools/setup.sh"
source "$root/tools/postgres.sh"
source "$root/tools/cups.sh"
km_install_packages
km_build "$root"
trap 'km_stop_cups; km_stop_postgres' EXIT
km_start_postgres
km_start_cups
export QT_QPA_PLATFORM=offscreen
cd "$root/build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
