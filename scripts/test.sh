#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
# Drawing tests run on Mesa's software renderer through SDL's off-screen driver.
export LP_NUM_THREADS=${LP_NUM_THREADS:-4}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
# ctest runs each test in a process of its own, which hides state that one test leaves
# behind for the next: every test program also runs once as a whole.
pids=() names=()
for t in "$build"/test_*; do
  [[ -f "$t" && -x "$t" ]] || continue
  "$t" --gtest_brief=1 >"$t.whole.log" 2>&1 &
  pids+=($!) names+=("$t")
done
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "${names[$i]} fails when its tests run in one process:" >&2
    grep -A3 "FAILED\|Failure" "${names[$i]}.whole.log" | head -40 >&2
    failed=1
  fi
done
[[ $failed == 0 ]]
# The sanitizer build, its tests and the random-input soak (MV_SKIP_SANITIZE=1 skips them).
if [ -z "${MV_SKIP_SANITIZE:-}" ]; then bash scripts/sanitize.sh; fi
# Landing checks skip the fuzzers (MV_SKIP_FUZZ=1); CI runs them.
if [ -x scripts/fuzz.sh ] && [ -z "${MV_SKIP_FUZZ:-}" ]; then bash scripts/fuzz.sh; fi
