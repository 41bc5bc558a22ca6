#!/bin/sh
# Unpacks vsftpd, ProFTPD (with mod_tls) and Pure-FTPd from the distribution's packages into
# DEST/root, without installing them: nothing is registered as a service, nothing listens on
# port 21. The FTP tests run the servers from there in the foreground. The libraries the
# servers need and a default system lacks are unpacked beside them (DEST/root/usr/lib/...).
#
# Usage: fetch_ftp_servers.sh DEST
# Needs apt-get (with current package lists) and dpkg-deb; no root rights.
set -eu

dest=${1:?usage: fetch_ftp_servers.sh DEST}
sh "$(dirname "$0")/../common/unpack_debian_packages.sh" "$dest" vsftpd proftpd-core proftpd-mod-crypto \
  pure-ftpd libwrap0 libmemcached11 libmemcachedutil2 libhashkit2 libpcre2-posix3

for binary in usr/sbin/vsftpd usr/sbin/proftpd usr/sbin/pure-ftpd usr/bin/pure-pw usr/lib/proftpd/mod_tls.so; do
  if [ ! -e "$dest/root/$binary" ]; then
    echo "fetch_ftp_servers.sh: $binary is missing after unpacking" >&2
    exit 1
  fi
done
