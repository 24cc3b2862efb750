#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARIVELLE_TESTS=OFF -DMARIVELLE_BENCH=OFF >/dev/null
cmake --build "$build" --target marivelle data
exec "$build/marivelle" "$@"
