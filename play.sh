#!/usr/bin/env bash
# Install what is missing, build, and start ぺちころ.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
exec build/default/app/pechikoro "$@"
