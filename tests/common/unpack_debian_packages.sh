#!/bin/sh
# Unpacks packages of the distribution into DEST/root, without installing them: nothing is
# registered as a service and nothing runs. Tests run the servers from there in the foreground.
#
# Usage: unpack_debian_packages.sh DEST PACKAGE...
# Needs apt-get (with current package lists) and dpkg-deb; no root rights. Runs once: a later
# call for the same packages with them in place does nothing.
set -eu

dest=${1:?usage: unpack_debian_packages.sh DEST PACKAGE...}
shift
stamp="$dest/unpacked.stamp"
packages="$*"

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$packages" ]; then
  exit 0
fi

mkdir -p "$dest"
debs=$(mktemp -d "$dest/debs.XXXXXX")
trap 'rm -rf "$debs"' EXIT

# apt-get download keeps the file under the name it fetched; it works in any writable folder.
(cd "$debs" && apt-get download -q $packages)

rm -rf "$dest/root"
for deb in "$debs"/*.deb; do
  dpkg-deb -x "$deb" "$dest/root"
done
printf '%s' "$packages" >"$stamp"
