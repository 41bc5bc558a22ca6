#!/bin/sh
# Unpacks packages of the distribution into DEST/root, without installing them: nothing is
# registered as a service and nothing runs. Tests run the servers from there in the foreground.
# What the packages depend on and this system lacks (as apt would install it) is unpacked beside
# them, and DEST/library_path names the unpacked library folders, for LD_LIBRARY_PATH.
#
# Usage: unpack_debian_packages.sh DEST PACKAGE...
# Needs apt-get (with current package lists) and dpkg-deb; no root rights. Runs once: a later
# call for the same packages does nothing while the system's packages and package lists stay
# as they were, and unpacks again only when what they resolve to has changed.
set -eu

dest=${1:?usage: unpack_debian_packages.sh DEST PACKAGE...}
shift
stamp="$dest/unpacked.stamp"
requested="requested: $*"
me=unpack_debian_packages.sh

# What the packages resolve to follows from the installed packages and the package lists.
if [ -f "$stamp" ] && [ -d "$dest/root" ] && [ -f "$dest/library_path" ] &&
  [ "$(head -n 1 "$stamp")" = "$requested" ] &&
  [ -z "$(find /var/lib/dpkg/status /var/lib/apt/lists -prune -newer "$stamp")" ]; then
  exit 0
fi

mkdir -p "$dest"
work=$(mktemp -d "$dest/debs.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Each package is resolved on its own: servers of one kind conflict with each other (ftp-server)
# although their files can well lie side by side. The simulation takes no lock and needs no root.
: >"$work/names"
for package in "$@"; do
  if ! apt-get install -s -q -o Debug::NoLocking=1 --no-install-recommends "$package" >"$work/plan" 2>&1; then
    echo "$me: apt-get cannot resolve what $package needs:" >&2
    cat "$work/plan" >&2
    exit 1
  fi
  sed -n 's/^Inst \([^ ]*\) .*/\1/p' "$work/plan" >>"$work/names"
  # Installed, a package itself is no "Inst" line, yet its files are wanted here all the same.
  echo "$package" >>"$work/names"
done
names=$(sort -u "$work/names")

# The exact files (names carry the versions) make the stamp: any change in them unpacks again.
# shellcheck disable=SC2086 # one word per package
if ! (cd "$work" && apt-get download -q --print-uris $names) >"$work/uris" 2>&1; then
  echo "$me: apt-get cannot find the packages:" >&2
  cat "$work/uris" >&2
  exit 1
fi
debs=$(sed -n "s/^'[^']*' \([^ ]*\.deb\) .*/\1/p" "$work/uris" | sort)
if [ -z "$debs" ]; then
  echo "$me: apt-get named no files to download:" >&2
  cat "$work/uris" >&2
  exit 1
fi
wanted=$(printf '%s\n%s' "$requested" "$debs")

if [ -f "$stamp" ] && [ -d "$dest/root" ] && [ -f "$dest/library_path" ] &&
  [ "$(cat "$stamp")" = "$wanted" ]; then
  touch "$stamp"
  exit 0
fi

rm -f "$stamp"
# apt-get download keeps the file under the name it fetched; it works in any writable folder. As
# root it would hand the download to its user _apt, who may not enter a build folder.
# shellcheck disable=SC2086 # one word per package
(cd "$work" && apt-get download -q -o APT::Sandbox::User=root $names)

rm -rf "$dest/root"
for deb in "$work"/*.deb; do
  dpkg-deb -x "$deb" "$dest/root"
done

# The folders the loader searches on the system, as they appear among the unpacked files.
library_path=""
for folder in "$dest"/root/lib/*-linux-gnu* "$dest"/root/usr/lib/*-linux-gnu* "$dest/root/lib" "$dest/root/usr/lib"; do
  if [ -d "$folder" ] && [ -n "$(find "$folder" -maxdepth 1 -name 'lib*.so*' -print -quit)" ]; then
    folder=$(cd "$folder" && pwd)
    library_path="${library_path:+$library_path:}$folder"
  fi
done
printf '%s\n' "$library_path" >"$dest/library_path"
printf '%s' "$wanted" >"$stamp"
