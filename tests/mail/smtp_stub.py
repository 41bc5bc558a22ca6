"""A scripted SMTP peer on 127.0.0.1 that stops answering at a chosen point.
Usage: smtp_stub.py MODE [HOLD]
MODE "greeting": never greets; "rcpt": no reply to RCPT; "data": no reply after the end of the message;
"quit": accepts the message but never answers QUIT. Prints "ready PORT" once listening, then "connected"
for every connection, "silent" where it stops answering, "quit" when the client sent QUIT and "closed"
when it has hung up.
Without HOLD it never closes a connection itself. With HOLD (seconds), its silence lasts that long: it
then prints "released" and hangs up, so a client that waited for it longer is told apart by the order
of "closed" and "released"."""
import socket
import sys
import threading
import time

mode = sys.argv[1]
hold_seconds = float(sys.argv[2]) if len(sys.argv) > 2 else None


def hold(conn, lines):
    """Answers nothing more, for hold_seconds; reading on, so that a hang-up is seen at once."""
    deadline = time.monotonic() + hold_seconds
    conn.settimeout(hold_seconds)
    try:
        for line in lines:
            if line[:4].upper() == b"QUIT":
                print("quit", flush=True)
            conn.settimeout(max(0.01, deadline - time.monotonic()))
    except OSError:
        print("released", flush=True)
        conn.shutdown(socket.SHUT_RDWR)


def silent():
    """Marks the point where the stub stops answering; true when it holds that silence."""
    print("silent", flush=True)
    return hold_seconds is not None


def converse(conn, lines):
    def reply(text):
        conn.sendall(text.encode() + b"\r\n")

    reply("220 stub ready")
    in_data = False
    for line in lines:
        if in_data:
            if line.rstrip(b"\r\n") == b".":
                in_data = False
                if mode != "data":
                    reply("250 accepted")
                elif silent():
                    return hold(conn, lines)
            continue
        verb = line[:4].upper()
        if verb in (b"EHLO", b"HELO"):
            reply("250 stub")
        elif verb == b"DATA":
            reply("354 go on")
            in_data = True
        elif verb == b"RCPT" and mode == "rcpt":
            if silent():
                return hold(conn, lines)
        elif verb == b"QUIT":
            print("quit", flush=True)
            if mode != "quit":
                reply("221 bye")
            elif silent():
                return hold(conn, lines)
        else:
            reply("250 OK")


def serve(conn):
    print("connected", flush=True)
    try:
        if mode != "greeting":
            converse(conn, conn.makefile("rb"))
        while conn.recv(4096):
            pass
    except OSError:
        pass
    print("closed", flush=True)
    conn.close()


listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen()
print("ready %d" % listener.getsockname()[1], flush=True)
while True:
    connection, _ = listener.accept()
    threading.Thread(target=serve, args=(connection,), daemon=True).start()
