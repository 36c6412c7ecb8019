#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as $1 with extra
# CMake options after it). JOBS limits the parallel compiles (default: all
# cores); TARGET builds one target (default: everything).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$here/build}
shift || true
if [[ ! -f "$dir/build.ninja" ]]; then
  launcher=()
  # ccache, where the machine has it, keeps rebuilds of unchanged files short.
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$here" -B "$dir" -G Ninja "${launcher[@]}" "$@"
fi
cmake --build "$dir" --parallel "${JOBS:-$(nproc)}" ${TARGET:+--target "$TARGET"}
