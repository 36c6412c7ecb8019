#!/usr/bin/env bash
# Installs what is missing, builds, installs the data files where they are
# missing and starts the program. Further arguments go to the program.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh"
# Only the program (and the data files it needs), not the tests.
TARGET=meridane "$here/scripts/build.sh" "$here/build"
"$here/scripts/install-data.sh" "$here/build/data"
exec "$here/build/meridane" "$@"
