#!/usr/bin/env bash
# Installs what is missing, builds the test build (address and undefined-behaviour sanitizers),
# the fuzz targets (clang) and the threaded discovery tests under the thread sanitizer, and runs
# the whole test suite. Tests that need a display start their own Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs="$(nproc)"

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_BENCH=ON
cmake --build build-test -j"$jobs"

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DQV_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build build-fuzz -j"$jobs"

# The benchmarks also build without the tests (they share the test suite's Xvfb and program
# helpers): configure such a tree and build the targets that pull those helpers in.
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=ON
cmake --build build-bench -j"$jobs" --target bench_discovery bench_diagram_file qv_e2e_program

# The thread sanitizer excludes the address sanitizer, so it has a build tree of its own; only
# the tests labelled tsan (the discovery worker, the recovery writer and their peers) are built
# and run there.
tsan_targets="test_discovery_engine test_discovery_lab test_discovery_exchange test_recovery_files test_app_recovery"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DQV_TSAN=ON
cmake --build build-tsan -j"$jobs" --target $tsan_targets

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
ctest --test-dir build-test --output-on-failure -j"$jobs" || status=1
ctest --test-dir build-fuzz --output-on-failure -j"$jobs" || status=1
# The sanitizer's runtime cannot start under the address-space randomization of some kernels;
# the tests run without it.
TSAN_OPTIONS="second_deadlock_stack=1" setarch "$(uname -m)" -R \
  ctest --test-dir build-tsan -L tsan --output-on-failure -j"$jobs" || status=1
exit $status
