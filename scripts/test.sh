#!/usr/bin/env bash
# Installs what is missing, builds and runs every test offscreen in temporary
# data and settings folders, then runs the data-layer tests again under
# AddressSanitizer. Exits non-zero when anything fails.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh"
"$here/scripts/build.sh" "$here/build"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"

jobs=$(nproc)
ctest --test-dir "$here/build" --output-on-failure -j "$jobs"

if [[ "${MERIDANE_SKIP_SANITIZER:-0}" != 1 ]]; then
  asan="$here/build-asan"
  if [[ ! -f "$asan/build.ninja" ]]; then
    cmake -S "$here" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMERIDANE_SANITIZE=ON -DMERIDANE_BUILD_BENCH=OFF
  fi
  cmake --build "$asan" --parallel "$jobs" --target meridane_data_tests
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir "$asan" --output-on-failure -j "$jobs" -L data
fi
