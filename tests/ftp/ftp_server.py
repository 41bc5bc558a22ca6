"""A throwaway FTP server for the engine's tests and benchmarks: loopback only.

usage: ftp_server.py ROOT PORT USER PASSWORD [--host ADDRESS] [--cert CERT --key KEY]
                     [--private-data required|refused] [--late-tickets]
                     [--refuse-rename-over] [--refuse-renames] [--no-rename] [--refuse-delete]
                     [--rename-not-permitted]
                     [--hide-dot-files]
                     [--list-options-as-path] [--list-only-by-facts] [--refuse-dot-stores]
                     [--login-folder FOLDER] [--no-rename-user NAME] [--log-sessions]
                     [--hold-renames-in FOLDER --until PATH [--hold-one-session]]
Prints READY once it listens. With CERT and KEY it offers explicit TLS (AUTH TLS). With
--private-data required, data connections must be in TLS (PROT P) and resume the control
connection's TLS session, as vsftpd's defaults demand; with refused, PROT P is turned down.
With --late-tickets a data connection's TLS handshake is finished (and its session ticket sent)
only once the client has stopped sending, as happens by chance when the server is slow to get
to a new connection while the upload fills the socket buffers. With --refuse-rename-over, RNTO
onto a file that exists is refused, as servers on Windows do; with --refuse-renames every RNTO is
refused (RNFR is taken), as where the login may not rename; with --no-rename the server knows
no RNFR or RNTO at all; with --refuse-delete it refuses DELE. With --rename-not-permitted the login
lacks the rename permission, so RNFR of any name is answered "550 Not enough privileges.". With --hide-dot-files, listings
leave out names that start with a dot, whatever options LIST is given, as vsftpd does by default.
With --list-options-as-path, "LIST -a" names a folder "-a", which is not there; with
--list-only-by-facts the server knows no LIST and lists by MLSD only. With --refuse-dot-stores a STOR
of a name that starts with a dot is answered 553, as by Pure-FTPd with ProhibitDotFilesWrite.
With --login-folder a
login starts in FOLDER (a folder under ROOT, named from ROOT as "/home/u"), not at the top. With
--no-rename-user a second account NAME (same password and folder) gets RNFR and RNTO answered
502, as on a server where only that account may not rename. With --log-sessions it prints
"OPEN PORT" as a control connection from the client's port PORT comes and "CLOSED PORT" as it
ends. With --hold-renames-in, an RNFR of a file that is there in FOLDER (named from ROOT, "/www")
is answered only once the file PATH exists, as a slow server may take its time over one
connection while it serves the others; with --hold-one-session only the renames of the control
connection whose rename was held first wait, and the other connections' go at once.
"""
import argparse
import logging
import os

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def tls_handler(cert, key, private_data, late_tickets):
    import fcntl
    import os
    import select
    import socket
    import struct
    import termios
    import time

    from OpenSSL._util import lib
    from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

    class ReuseCheckingDTPHandler(TLS_DTPHandler):
        def _do_ssl_handshake(self):
            # The client's second flight (change_cipher_spec or an encrypted record; a hello
            # is a handshake record) is answered only once the client has shut its end or has
            # stopped sending for a while: by then an upload that fits the socket buffers has
            # been written out whole and the client has closed.
            if late_tickets:
                raw = self.socket.fileno()
                if self._peek_raw(raw)[:1] in (b"\x14", b"\x17") and not self._client_done(raw):
                    self._ssl_want_read = True
                    return
            super()._do_ssl_handshake()

        def _client_done(self, descriptor):
            poller = select.poll()
            poller.register(descriptor, select.POLLRDHUP)
            if poller.poll(0):
                return True
            queued = struct.unpack("i", fcntl.ioctl(descriptor, termios.FIONREAD, b"\0" * 4))[0]
            now = time.monotonic()
            if queued != getattr(self, "_late_queued", None):
                self._late_queued, self._late_since = queued, now
            return now - self._late_since >= 0.3

        @staticmethod
        def _peek_raw(descriptor):
            duplicate = socket.socket(fileno=os.dup(descriptor))
            try:
                return duplicate.recv(1, socket.MSG_PEEK | socket.MSG_DONTWAIT)
            except BlockingIOError:
                return b""
            finally:
                duplicate.close()

        def handle_ssl_established(self):
            if private_data == "required" and not lib.SSL_session_reused(self.socket._ssl):
                self.handle_failed_ssl_handshake()
                return
            super().handle_ssl_established()

    class Handler(TLS_FTPHandler):
        certfile = cert
        keyfile = key
        tls_control_required = False
        tls_data_required = private_data == "required"
        dtp_handler = ReuseCheckingDTPHandler

        @classmethod
        def get_ssl_context(cls):
            if cls.ssl_context is None:
                super(Handler, cls).get_ssl_context()
                # Sessions can only be resumed within one named context.
                cls.ssl_context.set_session_id(b"kestrova-test")
            return cls.ssl_context

        def ftp_PROT(self, line):
            if private_data == "refused" and line.upper() == "P":
                self.respond("536 Requested PROT level not supported by mechanism.")
                return
            super().ftp_PROT(line)

    return Handler


def refusing_rename_over(base):
    class Handler(base):
        def ftp_RNTO(self, path):
            if self._rnfr and os.path.exists(path):
                self._rnfr = None
                self.respond("550 Cannot create a file when that file already exists.")
                return None
            return super().ftp_RNTO(path)

    return Handler


def refusing_renames(base):
    class Handler(base):
        def ftp_RNTO(self, path):
            self._rnfr = None
            self.respond("550 Permission denied.")

    return Handler


def refusing(base, no_rename, refuse_delete, list_options_as_path, list_only_by_facts, no_rename_user,
             refuse_dot_stores):
    class Handler(base):
        def pre_process_command(self, line, cmd, arg):
            if self.authenticated:
                if refuse_dot_stores and cmd == "STOR" and os.path.basename(arg).startswith("."):
                    self.respond("553 Prohibited file name: %s" % arg)
                    return None
                if (no_rename or self.username == no_rename_user) and cmd in ("RNFR", "RNTO"):
                    self.respond("502 Command not implemented.")
                    return None
                if refuse_delete and cmd == "DELE":
                    self.respond("550 Permission denied.")
                    return None
                if cmd == "LIST" and list_only_by_facts:
                    return self._refuse_transfer('500 Command "LIST" not understood.')
                if cmd == "LIST" and list_options_as_path and arg.startswith("-"):
                    return self._refuse_transfer("550 %s: No such file or directory." % arg.split()[0])
            return super().pre_process_command(line, cmd, arg)

        def _refuse_transfer(self, reply):
            # pyftpdlib would answer the end of the unused data connection with a 226 of its
            # own; the servers this stands for say nothing more.
            if self.data_channel is not None:
                self.data_channel.close()
            self.respond(reply)

    return Handler


def holding_renames(base, folder, release, one_session):
    held = []  # with one_session, the connection whose renames wait

    class Handler(base):
        def ftp_RNFR(self, path):
            if (os.path.isfile(path) and os.path.dirname(self.fs.fs2ftp(path)) == folder
                    and not os.path.exists(release) and (not one_session or not held or held[0] is self)):
                held[:] = [self]
                self.ioloop.call_later(0.02, self._held_rnfr, path)
                return None
            return super().ftp_RNFR(path)

        def _held_rnfr(self, path):
            if not getattr(self, "_closed", False):
                self.ftp_RNFR(path)

    return Handler


def starting_in(base, folder):
    class Handler(base):
        def on_login(self, username):
            self.fs.cwd = folder
            super().on_login(username)

    return Handler


def logging_sessions(base):
    class Handler(base):
        def on_connect(self):
            print("OPEN %d" % self.remote_port, flush=True)
            super().on_connect()

        def on_disconnect(self):
            print("CLOSED %d" % self.remote_port, flush=True)
            super().on_disconnect()

    return Handler


class DotFilesHidden(AbstractedFS):
    def listdir(self, path):
        return [name for name in super().listdir(path) if not name.startswith(".")]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("port", type=int)
    parser.add_argument("user")
    parser.add_argument("password")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--private-data", choices=["optional", "required", "refused"], default="optional")
    parser.add_argument("--late-tickets", action="store_true")
    parser.add_argument("--refuse-rename-over", action="store_true")
    parser.add_argument("--refuse-renames", action="store_true")
    parser.add_argument("--no-rename", action="store_true")
    parser.add_argument("--refuse-delete", action="store_true")
    parser.add_argument("--rename-not-permitted", action="store_true")
    parser.add_argument("--hide-dot-files", action="store_true")
    parser.add_argument("--list-options-as-path", action="store_true")
    parser.add_argument("--list-only-by-facts", action="store_true")
    parser.add_argument("--refuse-dot-stores", action="store_true")
    parser.add_argument("--login-folder")
    parser.add_argument("--no-rename-user")
    parser.add_argument("--log-sessions", action="store_true")
    parser.add_argument("--hold-renames-in")
    parser.add_argument("--until")
    parser.add_argument("--hold-one-session", action="store_true")
    args = parser.parse_args()
    logging.basicConfig(level=logging.ERROR)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root,
                        perm="elradmwMT" if args.rename_not_permitted else "elradfmwMT")
    if args.no_rename_user:
        authorizer.add_user(args.no_rename_user, args.password, args.root, perm="elradfmwMT")
    handler = FTPHandler
    if args.cert:
        handler = tls_handler(args.cert, args.key, args.private_data, args.late_tickets)
    if args.refuse_rename_over:
        handler = refusing_rename_over(handler)
    if args.refuse_renames:
        handler = refusing_renames(handler)
    if (args.no_rename or args.refuse_delete or args.list_options_as_path or args.list_only_by_facts
            or args.no_rename_user or args.refuse_dot_stores):
        handler = refusing(handler, args.no_rename, args.refuse_delete, args.list_options_as_path,
                           args.list_only_by_facts, args.no_rename_user, args.refuse_dot_stores)
    if args.login_folder:
        handler = starting_in(handler, args.login_folder)
    if args.hold_renames_in:
        handler = holding_renames(handler, args.hold_renames_in, args.until, args.hold_one_session)
    if args.log_sessions:
        handler = logging_sessions(handler)
    if args.hide_dot_files:
        handler.abstracted_fs = DotFilesHidden
    handler.authorizer = authorizer
    handler.permit_foreign_addresses = False
    handler.timeout = 60
    server = FTPServer((args.host, args.port), handler)
    server.max_cons = 64
    print("READY", flush=True)
    server.serve_forever(timeout=0.05)


if __name__ == "__main__":
    main()
