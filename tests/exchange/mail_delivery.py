"""Delivers web entry mails through a real SMTP server on 127.0.0.1 into a mailbox file.

Usage: mail_delivery.py PORT MAILBOX RECORD_FILE...
Each record file's text becomes the quoted-printable body of one mail, built by Python's
email package and sent with smtplib to an aiosmtpd server that appends what it receives,
mbox style, to MAILBOX. Prints "delivered N" when every mail has arrived.
"""
import smtplib
import sys
import time
from email.message import EmailMessage

from aiosmtpd.controller import Controller

HANG_BOUND_SECONDS = 300


class MboxHandler:
    def __init__(self, path):
        self.path = path
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        with open(self.path, "ab") as out:
            out.write(b"From " + envelope.mail_from.encode() + b" " + time.asctime().encode() + b"\n")
            out.write(envelope.original_content.replace(b"\r\n", b"\n"))
            out.write(b"\n")
        self.count += 1
        return "250 Message accepted for delivery"


def main():
    port, mailbox, records = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    handler = MboxHandler(mailbox)
    # A loaded machine may take far longer than aiosmtpd's default 5 seconds to start its thread,
    # or to answer: the bounds are there only so that a hang ends.
    controller = Controller(handler, hostname="127.0.0.1", port=port, ready_timeout=HANG_BOUND_SECONDS)
    controller.start()
    try:
        with smtplib.SMTP("127.0.0.1", port, timeout=HANG_BOUND_SECONDS) as smtp:
            for number, path in enumerate(records, 1):
                with open(path, encoding="utf-8") as f:
                    body = f.read()
                msg = EmailMessage()
                msg["From"] = "webform@example.com"
                msg["To"] = "manager@example.com"
                msg["Subject"] = "Web entry %d" % number
                msg.set_content(body, charset="utf-8", cte="quoted-printable")
                smtp.send_message(msg)
    finally:
        controller.stop()
    print("delivered %d" % handler.count, flush=True)


if __name__ == "__main__":
    main()
