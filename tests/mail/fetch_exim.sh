#!/bin/sh
# Unpacks exim (the light daemon) from the distribution's packages into DEST/root, without
# installing it: nothing is registered as a service, no mail system is set up. The SMTP tests
# run it from there in the foreground. Its binary expects the system user "Debian-exim": the
# tests give it one through nss_wrapper, unpacked beside it. The libraries exim needs and this
# system lacks are unpacked beside it too (DEST/library_path names them).
#
# Usage: fetch_exim.sh DEST
# Needs apt-get (with current package lists) and dpkg-deb; no root rights.
set -eu

dest=${1:?usage: fetch_exim.sh DEST}
common="$(dirname "$0")/../common"
sh "$common/unpack_debian_packages.sh" "$dest" exim4-daemon-light libnss-wrapper

# Set-uid would make the loader drop nss_wrapper and LD_LIBRARY_PATH when exim runs itself again.
chmod u-s "$dest/root/usr/sbin/exim4"
wrapper=$(cd "$dest/root" && find usr/lib -name libnss_wrapper.so | head -n 1)
if [ -z "$wrapper" ]; then
  echo "fetch_exim.sh: libnss_wrapper.so is missing after unpacking" >&2
  exit 1
fi
sh "$common/check_unpacked_libraries.sh" "$dest" usr/sbin/exim4 "$wrapper"
