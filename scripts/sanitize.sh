#!/usr/bin/env bash
# Builds the game and its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (float-to-integer overflow checked too) in a build folder of their own, runs every
# test program under them, then plays the random-input soak (tools/soak.py). Any
# sanitizer report, run-time error, crash or hang fails it.
#   SAN_BUILD_DIR  the build folder (default build-asan)
#   SOAK_STEPS     steps of each soak game (default 5000); SOAK_SEED (default 1)
#   MV_SKIP_SOAK=1 the tests only; MV_SKIP_SAN_TESTS=1 the soak only
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SAN_BUILD_DIR:-build-asan}
san="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARIVELLE_BENCH=OFF \
  -DCMAKE_C_FLAGS="$san" -DCMAKE_CXX_FLAGS="$san" >/dev/null
cmake --build "$build"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:verify_asan_link_order=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
export LP_NUM_THREADS=${LP_NUM_THREADS:-4}
# Mesa's driver is unloaded before the leak check, which leaves what it still holds
# unnamed; loaded from the start it stays, so its blocks stay reachable and named.
driver=/usr/lib/$(gcc -print-multiarch)/dri/swrast_dri.so
if [ -f "$driver" ]; then export LD_PRELOAD=$driver; fi

if [ -z "${MV_SKIP_SAN_TESTS:-}" ]; then
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
fi
if [ -z "${MV_SKIP_SOAK:-}" ]; then
  python3 tools/soak.py --program "$build/marivelle" --data "$build/data" --out "$build/soak" \
    --steps "${SOAK_STEPS:-5000}" --seed "${SOAK_SEED:-1}" --jobs "$(nproc)"
fi
