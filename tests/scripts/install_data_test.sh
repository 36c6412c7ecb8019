#!/usr/bin/env bash
# The data installer copies missing files and never overwrites existing ones.
set -euo pipefail
installer=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/built/db/system"
echo master > "$tmp/built/db/master.jdb"
echo basic > "$tmp/built/db/system/jnls0001.jdb"

bash "$installer" "$tmp/built" "$tmp/loc" >/dev/null
[[ $(cat "$tmp/loc/Meridane/db/master.jdb") == master ]] || { echo "master not installed"; exit 1; }
[[ $(cat "$tmp/loc/Meridane/db/system/jnls0001.jdb") == basic ]] || { echo "basic not installed"; exit 1; }

# The writer's data has changed since: a second install keeps it.
echo "writer's master" > "$tmp/loc/Meridane/db/master.jdb"
rm "$tmp/loc/Meridane/db/system/jnls0001.jdb"
bash "$installer" "$tmp/built" "$tmp/loc" >/dev/null
[[ $(cat "$tmp/loc/Meridane/db/master.jdb") == "writer's master" ]] || { echo "existing file overwritten"; exit 1; }
[[ $(cat "$tmp/loc/Meridane/db/system/jnls0001.jdb") == basic ]] || { echo "missing file not restored"; exit 1; }
echo ok
