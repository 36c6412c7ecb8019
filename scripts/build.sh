#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as $1 with extra
# CMake options after it). JOBS limits the parallel compiles (default: all cores).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$here/build}
shift || true
if [[ ! -f "$dir/build.ninja" ]]; then
  cmake -S "$here" -B "$dir" -G Ninja "$@"
fi
cmake --build "$dir" --parallel "${JOBS:-$(nproc)}"
