#!/bin/sh
# Unpacks vsftpd, ProFTPD (with mod_tls) and Pure-FTPd from the distribution's packages into
# DEST/root, without installing them: nothing is registered as a service, nothing listens on
# port 21. The FTP tests run the servers from there in the foreground. The libraries the
# servers need and this system lacks are unpacked beside them (DEST/library_path names them).
#
# Usage: fetch_ftp_servers.sh DEST
# Needs apt-get (with current package lists) and dpkg-deb; no root rights.
set -eu

dest=${1:?usage: fetch_ftp_servers.sh DEST}
common="$(dirname "$0")/../common"
sh "$common/unpack_debian_packages.sh" "$dest" vsftpd proftpd-core proftpd-mod-crypto pure-ftpd

# mod_tls is the one module the tests load.
sh "$common/check_unpacked_libraries.sh" "$dest" usr/sbin/vsftpd usr/sbin/proftpd usr/lib/proftpd/mod_tls.so \
  usr/sbin/pure-ftpd usr/bin/pure-pw
