#!/usr/bin/env bash
# The data installer copies missing files and never overwrites existing ones.
set -euo pipefail
installer=$1
umask 022
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/built/db/system"
echo master > "$tmp/built/db/master.jdb"
echo basic > "$tmp/built/db/system/jnls0001.jdb"

bash "$installer" "$tmp/built" "$tmp/loc" >/dev/null
[[ $(cat "$tmp/loc/Meridane/db/master.jdb") == master ]] || { echo "master not installed"; exit 1; }
[[ $(cat "$tmp/loc/Meridane/db/system/jnls0001.jdb") == basic ]] || { echo "basic not installed"; exit 1; }

# The installed files are the writers' alone, whatever the umask said.
for folder in Meridane Meridane/db Meridane/db/system; do
  [[ $(stat -c %a "$tmp/loc/$folder") == 700 ]] || { echo "$folder is not 0700"; exit 1; }
done
for file in Meridane/db/master.jdb Meridane/db/system/jnls0001.jdb; do
  [[ $(stat -c %a "$tmp/loc/$file") == 600 ]] || { echo "$file is not 0600"; exit 1; }
done

# The writer's data has changed since: a second install keeps it.
echo "writer's master" > "$tmp/loc/Meridane/db/master.jdb"
rm "$tmp/loc/Meridane/db/system/jnls0001.jdb"
bash "$installer" "$tmp/built" "$tmp/loc" >/dev/null
[[ $(cat "$tmp/loc/Meridane/db/master.jdb") == "writer's master" ]] || { echo "existing file overwritten"; exit 1; }
[[ $(cat "$tmp/loc/Meridane/db/system/jnls0001.jdb") == basic ]] || { echo "missing file not restored"; exit 1; }
echo ok
