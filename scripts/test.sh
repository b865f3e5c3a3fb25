#!/usr/bin/env bash
# Installs what is missing, builds the test build (address and undefined-behaviour sanitizers)
# and the fuzz targets (clang), and runs the whole test suite. Tests that need a display start
# their own Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs="$(nproc)"

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_BENCH=ON
cmake --build build-test -j"$jobs"

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DQV_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build build-fuzz -j"$jobs"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
ctest --test-dir build-test --output-on-failure -j"$jobs" || status=1
ctest --test-dir build-fuzz --output-on-failure -j"$jobs" || status=1
exit $status
