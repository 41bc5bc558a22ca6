#pragma once

#include "ftp/engine/FTPCommand.h"
#include "ftp/engine/FTPResponse.h"

#include <QHostAddress>

#include <optional>

// How the control connection names its data connections (RFC 959 and RFC 2428): the server's
// passive port and the client's active one.
namespace FTPDataAddress {

// The port a PASV (227) or EPSV (229) reply names; nothing when it names no usable port. The
// address a PASV reply names is never used: data connections go to the control connection's
// peer.
std::optional<quint16> passivePort(const FTPResponse &reply);
// True for an address PASV and PORT cannot name.
bool isIPv6(const QHostAddress &address);
// The command that offers a local port to the server: EPRT on an IPv6 control connection, else
// PORT.
FTPCommandPtr activePortCommand(const QHostAddress &local, quint16 port, bool ipv6);

} // namespace FTPDataAddress
