#!/bin/sh
# Checks that every given file unpacked by unpack_debian_packages.sh finds each shared library
# it needs, with LD_LIBRARY_PATH set to DEST/library_path as the tests set it to run them. A
# library neither on the system nor unpacked would otherwise show only once a test starts the
# server, as a server that does not answer.
#
# Usage: check_unpacked_libraries.sh DEST FILE...   (each FILE relative to DEST/root)
set -eu

dest=${1:?usage: check_unpacked_libraries.sh DEST FILE...}
shift
me=check_unpacked_libraries.sh

if [ ! -f "$dest/library_path" ]; then
  echo "$me: $dest/library_path is missing: the packages were not unpacked" >&2
  exit 1
fi
library_path=$(cat "$dest/library_path")
failed=0
for file in "$@"; do
  path="$dest/root/$file"
  if [ ! -e "$path" ]; then
    echo "$me: $file is missing after unpacking" >&2
    failed=1
    continue
  fi
  # A library that is not found is a line "name => not found"; a missing symbol version is a
  # line of its own ending in "not found (required by ...)".
  if ! output=$(LD_LIBRARY_PATH="$library_path" ldd "$path" 2>&1) ||
    printf '%s\n' "$output" | grep -q 'not found'; then
    missing=$(printf '%s\n' "$output" | sed -n 's/^[[:space:]]*\([^[:space:]]*\) => not found.*/\1/p' | tr '\n' ' ')
    if [ -n "$missing" ]; then
      echo "$me: $file needs ${missing% }, which is neither on this system nor unpacked (LD_LIBRARY_PATH=$library_path)" >&2
    else
      echo "$me: ldd $file failed (LD_LIBRARY_PATH=$library_path):" >&2
      printf '%s\n' "$output" >&2
    fi
    failed=1
  fi
done
exit "$failed"
