#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-test/ (the libraries shared, so the
# many test programs stay small), and runs every test offscreen
# in temporary data and settings folders. Exits non-zero when anything fails.
# JOBS limits the parallel compiles and tests (default: all cores).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh"
"$here/scripts/build.sh" "$here/build-test" \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DMERIDANE_SANITIZE=ON -DMERIDANE_SHARED_LIBS=ON

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
export TMPDIR="$scratch"
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
# The cache keeps every entity until the program ends, so leaks are not
# checked; the web engine's own code trips the new/delete size check.
export ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

ctest --test-dir "$here/build-test" --output-on-failure -j "${JOBS:-$(nproc)}"
