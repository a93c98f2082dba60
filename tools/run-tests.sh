#!/usr/bin/env bash
# Sets up, builds and runs every test. With --sanitize the build uses
# AddressSanitizer and UndefinedBehaviorSanitizer (in build-sanitize/); with
# --threads, ThreadSanitizer (in build-tsan/), and only the tests labelled
# threads (those of code that runs on several threads; tests/CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-debian.sh
dir=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
select=()
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-sanitize
  flags=(-DCMAKE_BUILD_TYPE=Debug -DBRANTLE_SANITIZE=ON -DBRANTLE_BENCHMARKS=OFF)
elif [ "${1:-}" = "--threads" ]; then
  dir=build-tsan
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRANTLE_THREAD_SANITIZE=ON -DBRANTLE_BENCHMARKS=OFF)
  select=(-L threads)
fi
jobs=$(nproc)
cmake -S . -B "$dir" "${flags[@]}"
cmake --build "$dir" -j"$jobs"
ctest --test-dir "$dir" --output-on-failure -j"$jobs" "${select[@]}"
