#!/usr/bin/env bash
# Builds the fuzz targets with clang in their own build folder and runs each for a short,
# bounded time on its seed corpus (fuzz/corpus/<target>). New inputs the fuzzer finds go
# to a scratch folder, so the committed seeds stay as they are. A crash, a leak or a
# sanitizer report fails the script and leaves the input in $build/fuzz/<target>-crash-*.
#   FUZZ_SECONDS  seconds for each target (default 15)
#   FUZZ_BUILD_DIR the build folder (default build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD_DIR:-build-fuzz}
secs=${FUZZ_SECONDS:-15}
targets=(ini image webm ogg script datafolder)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DMARIVELLE_FUZZ=ON -DMARIVELLE_TESTS=OFF -DMARIVELLE_BENCH=OFF >/dev/null
cmake --build "$build" -j6 --target "${targets[@]/#/fuzz_}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for t in "${targets[@]}"; do
  echo "fuzz: $t for ${secs}s"
  mkdir -p "$scratch/$t"
  "$build/fuzz/fuzz_$t" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
    -artifact_prefix="$build/fuzz/$t-" "$scratch/$t" "fuzz/corpus/$t" 2>"$scratch/$t.log" || {
      tail -60 "$scratch/$t.log" >&2
      echo "fuzz: $t found a problem; the input is in $build/fuzz/$t-*" >&2
      exit 1
    }
  grep -E "^#[0-9]+.*DONE|Done [0-9]+ runs" "$scratch/$t.log" | tail -1 || true
done
echo "fuzz: no findings"
