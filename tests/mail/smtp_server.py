"""An SMTP peer for the mail tests, on 127.0.0.1 (aiosmtpd).
Usage: smtp_server.py FOLDER [tls] [auth USER PASS]
Prints "ready PORT" once listening on a free port. With "tls" it makes a test CA (FOLDER/ca.pem)
and a server certificate for 127.0.0.1 signed by it, and requires STARTTLS before anything is
sent. With "auth" it requires AUTH (PLAIN or LOGIN) with the given user and password.
Every accepted message is written to FOLDER/mail-N.json: envelope sender, recipients, the
login used, the message as received, its headers (decoded) and its parts (type, file name,
decoded text). Every address a client names in RCPT TO is added to FOLDER/recipients, one a line,
before it is answered, whether or not its message goes on. A recipient containing "reject" is
refused with 550.
A message to a recipient containing "late" is answered only once a line comes on standard input:
the server prints "holding" when it holds one. It prints "closed" whenever a connection ends."""
import asyncio
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

import mail_support

folder = sys.argv[1]
args = sys.argv[2:]
use_tls = "tls" in args
credentials = None
if "auth" in args:
    i = args.index("auth")
    credentials = (args[i + 1].encode(), args[i + 2].encode())


def tls_context():
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(*mail_support.make_certificates(folder))
    return context


class Handler:
    count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        with open(os.path.join(folder, "recipients"), "a") as f:
            f.write(address + "\n")
        if "reject" in address:
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if any("late" in address for address in envelope.rcpt_tos):
            print("holding", flush=True)
            await asyncio.get_running_loop().run_in_executor(None, sys.stdin.readline)
        Handler.count += 1
        auth = session.auth_data
        login = auth.login.decode() if isinstance(auth, LoginPassword) else None
        record = {"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos, "login": login,
                  "tls": session.ssl is not None}
        record.update(mail_support.parse(envelope.original_content))
        path = os.path.join(folder, "mail-%d.json" % Handler.count)
        with open(path + ".part", "w") as f:
            json.dump(record, f)
        os.replace(path + ".part", path)
        return "250 Message accepted for delivery"


class Peer(SMTP):
    def connection_lost(self, error):
        super().connection_lost(error)
        print("closed", flush=True)


def authenticate(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and (auth_data.login, auth_data.password) == credentials
    return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)


async def main():
    context = tls_context() if use_tls else None
    options = {"hostname": "127.0.0.1"}
    if context:
        options.update(tls_context=context, require_starttls=True)
    if credentials:
        options.update(authenticator=authenticate, auth_required=True, auth_require_tls=use_tls)
    else:
        options.update(auth_require_tls=False)
    loop = asyncio.get_running_loop()
    server = await loop.create_server(lambda: Peer(Handler(), **options), "127.0.0.1", 0)
    print("ready %d" % server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


asyncio.run(main())
