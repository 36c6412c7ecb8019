#!/usr/bin/env bash
# install-data.sh BUILT_DATA_DIR [DATA_LOCATION]
# Copies the installed databases (and other data files) built into
# BUILT_DATA_DIR into the program's data folder, <data location>/Meridane,
# file by file and only where a file is missing: an existing file is never
# overwritten. DATA_LOCATION defaults to $XDG_DATA_HOME or ~/.local/share.
# What it installs is the writers' alone: folders 0700, files 0600 (the
# master database holds password hashes and hints).
set -euo pipefail
umask 077
src=${1:?usage: install-data.sh BUILT_DATA_DIR [DATA_LOCATION]}
location=${2:-${XDG_DATA_HOME:-$HOME/.local/share}}
dest="$location/Meridane"
[[ -d "$src" ]] || { echo "No built data in $src" >&2; exit 1; }
mkdir -p -m 700 "$dest"
chmod 700 "$dest"
cd "$src"
find . -type f -print0 | while IFS= read -r -d '' f; do
  target="$dest/${f#./}"
  if [[ -e "$target" ]]; then
    continue
  fi
  mkdir -p -m 700 "$(dirname "$target")"
  cp -- "$f" "$target.part.$$"
  chmod 600 "$target.part.$$"
  mv -n -- "$target.part.$$" "$target"
  rm -f -- "$target.part.$$"
  echo "Installed $target"
done
