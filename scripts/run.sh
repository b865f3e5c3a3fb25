#!/usr/bin/env bash
# Installs what is missing, builds, installs into PREFIX (default: ./install) and starts the
# program. Extra arguments go to the program (a .m2d or .m2m file to open).
set -euo pipefail
cd "$(dirname "$0")/.."
PREFIX="${PREFIX:-$PWD/install}"
bash scripts/deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DCMAKE_INSTALL_PREFIX="$PREFIX"
cmake --build build-release -j"$(nproc)"
cmake --install build-release
exec "$PREFIX/bin/quorvandel" "$@"
