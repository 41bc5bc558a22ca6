"""A scripted SMTP peer on 127.0.0.1 that stops answering at a chosen point.
Usage: smtp_stub.py MODE
MODE "greeting": never greets; "data": no reply after the end of the message; "quit": accepts the
message but never answers QUIT. Prints "ready PORT" once listening, then "connected" for every
connection, "quit" when the client sent QUIT and "closed" when it has hung up. It never closes a connection itself."""
import socket
import sys
import threading

mode = sys.argv[1]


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
            continue
        verb = line[:4].upper()
        if verb in (b"EHLO", b"HELO"):
            reply("250 stub")
        elif verb == b"DATA":
            reply("354 go on")
            in_data = True
        elif verb == b"QUIT":
            print("quit", flush=True)
            if mode != "quit":
                reply("221 bye")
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
