#!/bin/sh
# Unpacks exim (the light daemon) from the distribution's packages into DEST/root, without
# installing it: nothing is registered as a service, no mail system is set up. The SMTP tests
# run it from there in the foreground. Its binary expects the system user "Debian-exim": the
# tests give it one through nss_wrapper, unpacked beside it.
#
# Usage: fetch_exim.sh DEST
# Needs apt-get (with current package lists) and dpkg-deb; no root rights.
set -eu

dest=${1:?usage: fetch_exim.sh DEST}
sh "$(dirname "$0")/../common/unpack_debian_packages.sh" "$dest" exim4-daemon-light libnss-wrapper

# Set-uid would make the loader drop nss_wrapper when exim runs itself again for a delivery.
chmod u-s "$dest/root/usr/sbin/exim4"
if [ ! -x "$dest/root/usr/sbin/exim4" ] || [ -z "$(find "$dest/root/usr/lib" -name libnss_wrapper.so)" ]; then
  echo "fetch_exim.sh: exim4 or libnss_wrapper.so is missing after unpacking" >&2
  exit 1
fi
