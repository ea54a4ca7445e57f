#!/usr/bin/env bash
# Installs what is needed, builds, and starts the designer: ./run.sh [TEMPLATE]
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
source "$root/tools/setup.sh"
km_install_packages
km_build "$root"
exec "$root/build/src/app/kmdesigner/kmdesigner" "$@"
