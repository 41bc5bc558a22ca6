"""A tiny HTTP server for tests: answers every GET or POST with its label, the request line's
target and the request body, so a test sees which peer got the request and in what form.
Usage: http_stub.py PORT LABEL [tls] [replies=FOLDER]  (prints "ready PORT" once listening on 127.0.0.1; PORT 0 picks a
free one, so parallel tests never race for a port).
With "tls" it serves HTTPS with a fresh self-signed certificate, which clients must refuse unless they trust it:
its file follows the port in the ready line ("ready PORT FILE").
Misbehaving peers: "/silent" never answers; "/endless" streams a body without end (with no length,
or, for "/endless-declared", under a declared length of 1 GB); "/bytes/N" answers exactly N bytes
(with "?unstated", without a stated length); "/chunked-endless" streams one-byte chunks without end (and closes, cut, after 16 MB of them);
"/length/A,B,..." sends one Content-Length header per value, then the body "0123456789" and closes;
"/cut/DECLARED/SENT" declares DECLARED bytes, always sends only SENT of them and closes;
"/chunked-and-length" frames a whole body both ways (and states a length too);
"/chunked/TOTAL/EACH/END" sends TOTAL bytes of "0123456789..." in chunks of EACH bytes, ending as END says:
"whole"; "ext-trailer" (whole, with chunk extensions and trailer fields); cut and closed after half the
chunks at a "boundary", "mid-chunk" or in a "size-line"; after all of them in the "last-chunk" line (no final
CRLF) or the "trailer"; or broken by a "bad-size" line, an "overflow-size" or data that runs past its "no-crlf";
"/redirect/CODE/REST" answers CODE pointing to "/REST", "/loop" redirects to itself without end;
"/padded-redirect/KB/REST" answers 302 pointing to "/REST" with KB kilobytes of header lines;
"/cut-at/N/HOW/HEX/..." sends the first N bytes of the reply that HEX spells in hexadecimal (whatever follows is
ignored) and ends the connection as HOW says: "close" (over TLS with its close_notify) or "reset";
"/interim" sends two interim replies before its answer "ok"; "/nobody/CODE" answers CODE stating a length of
10, sends no body and holds the connection open; "/te/gzip" states that transfer coding around a plain body; "/longline" sends a header line of 200 kB;
"/headers" adds the request's header lines;
"/lines/N/KIND" answers "ok" after N header lines of a KIND: "same" name each, "distinct" names, "cookie" (Set-Cookie)
or "tiny" ("a:"); "/odd/NAME" sends a head that is not quite HTTP (see ODD), and "/chunked/.../endless-trailer" a
trailer without end; a CONNECT to a host named "endless..." is answered by a head without end, any other opens a
tunnel (to 127.0.0.1 for any name ending in ".invalid") (every "without end" stops after a few hundred megabytes, so a client that fails to stop cannot hang a test); "/bomb/gzip" and "/bomb/deflate" answer 64 MB of zeros packed small, though the request asked for none.
With "replies=FOLDER", "/canned/NAME/..." answers the file FOLDER/NAME as it stands (404 when there is
none), and every such request is logged to FOLDER/requests.log as the path, a tab and the body;
"/canned/cut-NAME/..." declares the whole of that file but closes after its first half;
"/canned/status500-NAME/..." answers the file whole under the status 500."""
import os
import select
import socket
import ssl
import struct
import zlib
import subprocess
import sys
import tempfile
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


CHUNK = b"x" * 65536
# Enough for any client that keeps going to show that it does.
ENDLESS_BLOCKS = 4096
OK_BODY = b"Content-Length: 2\r\n\r\nok"
ODD = {
    "nul-status": b"HTTP/1.1 200 O\x00K\r\n" + OK_BODY,
    "nul-field": b"HTTP/1.1 200 OK\r\nX-Note: a\x00b\r\n" + OK_BODY,
    "status000": b"HTTP/1.1 000 Zero\r\n\r\nHTTP/1.1 200 OK\r\n" + OK_BODY,
    "status099": b"HTTP/1.1 099 Low\r\n\r\nHTTP/1.1 200 OK\r\n" + OK_BODY,
    "stray101": b"HTTP/1.1 101 Switching Protocols\r\n\r\nHTTP/1.1 200 OK\r\n" + OK_BODY,
    "version-x": b"HTTP/1.x 200 OK\r\n" + OK_BODY,
    "chunk16": b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0000000000000002\r\nok\r\n0\r\n\r\n",
    "bad-location": b"HTTP/1.1 302 Found\r\nLocation: http://exa mple[/\r\nContent-Length: 0\r\n\r\n",
    "ftp-location": b"HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/list\r\nContent-Length: 0\r\n\r\n",
}
LINE_KINDS = {"same": lambda i: b"X-Same: v\r\n", "distinct": lambda i: b"X-%d: v\r\n" % i,
              "cookie": lambda i: b"Set-Cookie: c%d=v\r\n" % i, "tiny": lambda i: b"a:\r\n"}
REPLIES = next((a.split("=", 1)[1] for a in sys.argv[3:] if a.startswith("replies=")), None)


class Handler(BaseHTTPRequestHandler):
    def _stream(self, declared):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if declared:
            self.send_header("Content-Length", str(1 << 30))
        self.send_header("Connection", "close")
        self.end_headers()
        try:
            while True:
                self.wfile.write(CHUNK)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client hung up: the test's point

    def _bytes(self, count, stated):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if stated:
            self.send_header("Content-Length", str(count))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(b"y" * count)
        self.close_connection = True

    def _chunked_endless(self):
        self.protocol_version = "HTTP/1.1"
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Transfer-Encoding", "chunked")
        self.send_header("Connection", "close")
        self.end_headers()
        # A client that never stops gets a cut reply, not a hung test.
        self._send_all(b"1\r\nz\r\n" * 4096 for _ in range(ENDLESS_BLOCKS))

    def _send_all(self, parts):
        """Writes the pieces as they come; a client that hung up ends it."""
        try:
            for part in parts:
                self.wfile.write(part)
            self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            pass
        self.close_connection = True

    def _lines(self, count, kind):
        make = LINE_KINDS[kind]
        blocks = (b"".join(make(i) for i in range(at, min(at + 4096, count))) for at in range(0, count, 4096))
        self._send_all([b"HTTP/1.1 200 OK\r\n", *blocks, OK_BODY])

    def do_CONNECT(self):
        host, _, port = self.path.rpartition(":")
        if host.startswith("endless"):
            line = b"X-Endless: " + b"e" * 50 + b"\r\n"
            block = line * 1000
            return self._send_all(
                [b"HTTP/1.1 200 Connection established\r\n", *(block for _ in range(ENDLESS_BLOCKS))])
        if host.endswith(".invalid"):  # a name only this proxy knows
            host = "127.0.0.1"
        try:
            origin = socket.create_connection((host, int(port)))
        except OSError:
            self.send_error(502)
            return
        self.wfile.write(b"HTTP/1.1 200 Connection established\r\n\r\n")
        self.wfile.flush()
        ends = [self.connection, origin]
        try:
            while True:
                readable, _, _ = select.select(ends, [], [], 30)
                if not readable:
                    break
                for end in readable:
                    data = end.recv(65536)
                    if not data:
                        raise ConnectionResetError
                    (origin if end is self.connection else self.connection).sendall(data)
        except OSError:
            pass
        origin.close()
        self.close_connection = True

    def _lengths(self, values):
        head = b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n"
        head += b"".join(b"Content-Length: " + v.encode() + b"\r\n" for v in values.split(","))
        self.wfile.write(head + b"\r\n0123456789")
        self.wfile.flush()
        self.close_connection = True

    def _raw(self, data):
        self.wfile.write(data)
        self.wfile.flush()
        self.close_connection = True

    def _cut(self, declared, sent):
        head = b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
        self._raw(head + b"Content-Length: %d\r\n\r\n" % declared + b"r" * sent)

    def _chunked(self):
        head = b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n"
        head += b"Content-Length: 30\r\n"
        body = b"a\r\n0123456789\r\n" * 3 + b"0\r\n\r\n"
        self._raw(head + b"Connection: close\r\n\r\n" + body)

    def _chunks(self, total, each, end):
        head = b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n"
        self.wfile.write(head + b"Connection: close\r\n\r\n")
        body = (b"0123456789" * (total // 10 + 1))[:total]
        pieces = [body[i:i + each] for i in range(0, total, each)]
        ext = b";name=value;flag" if end == "ext-trailer" else b""
        if end == "endless-trailer":
            trailer = b"X-Trailer: " + b"t" * 50 + b"\r\n"
            return self._send_all([b"%x\r\n%s\r\n0\r\n" % (total, body), *(trailer * 1000 for _ in range(ENDLESS_BLOCKS))])
        lines = [b"%x%s\r\n%s\r\n" % (len(p), ext, p) for p in pieces]
        half = len(lines) // 2
        cut_at = {"boundary": b"", "mid-chunk": lines[half][: len(lines[half]) // 2],
                  "size-line": b"%x" % len(pieces[half])}
        if end in cut_at:
            out = b"".join(lines[:half]) + cut_at[end]
        else:
            out = b"".join(lines) + {
                "whole": b"0\r\n\r\n", "ext-trailer": b"0;last=yes\r\nX-Checksum: 1\r\nX-Rows: 10\r\n\r\n",
                "last-chunk": b"0\r\n", "trailer": b"0\r\nX-Checksum: 1\r\n",
                "bad-size": b"zz\r\n0123\r\n0\r\n\r\n", "overflow-size": b"1" * 40 + b"\r\n",
                "no-crlf": b"1\r\nabc\r\n0\r\n\r\n"}[end]
        try:
            # Written in pieces so that the close can land between the client's reads.
            for i in range(0, len(out), 65536):
                self.wfile.write(out[i:i + 65536])
            self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            pass  # a client that stopped early
        self.close_connection = True

    def _cut_at(self, data, reset):
        try:
            # The end goes out at once, not after the client's delayed acknowledgement of the data.
            self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            self.wfile.write(data)
            self.wfile.flush()
            if reset:
                # Closed with unsent data discarded: the peer gets a reset instead of an end.
                self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                self.connection.close()
            elif isinstance(self.connection, ssl.SSLSocket):
                self.connection.settimeout(5)
                self.connection.unwrap()  # the end TLS announces, which a cut must not pass for
        except OSError:
            pass  # the client hung up first
        self.close_connection = True

    def _redirect(self, code, target):
        self._raw(b"HTTP/1.1 %d Moved\r\nLocation: %s\r\nContent-Length: 5\r\n\r\nmoved" % (code, target.encode()))

    def _bomb(self, coding):
        packer = zlib.compressobj(9, zlib.DEFLATED, 31 if coding == "gzip" else 15)
        zeros = bytes(1 << 20)
        packed = b"".join(packer.compress(zeros) for _ in range(64)) + packer.flush()
        head = b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n"
        head += b"Content-Encoding: %s\r\nContent-Length: %d\r\n\r\n" % (coding.encode(), len(packed))
        self._raw(head + packed)

    def _canned(self, path, body):
        name = os.path.basename(path.split("/")[2])
        cut = name.startswith("cut-")
        if cut:
            name = name[4:]
        failing = name.startswith("status500-")
        if failing:
            name = name[len("status500-"):]
        with open(os.path.join(REPLIES, "requests.log"), "ab") as log:
            log.write(path.encode() + b"\t" + body + b"\n")
        file = os.path.join(REPLIES, name)
        found = os.path.isfile(file)
        text = open(file, "rb").read() if found else b"missing"
        self.send_response(500 if failing else 200 if found else 404)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(text)))
        if cut:
            self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(text[: len(text) // 2] if cut else text)
        if cut:
            self.wfile.flush()
            self.close_connection = True

    def _answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        path, _, query = self.path.partition("?")
        if REPLIES and path.startswith("/canned/"):
            return self._canned(path, body)
        if path.endswith("/silent"):
            time.sleep(3600)
            return
        if path.endswith("/chunked-endless"):
            return self._chunked_endless()
        if "/cut/" in path:
            declared, sent = path.rsplit("/", 2)[1:]
            return self._cut(int(declared), int(sent))
        if path.startswith("/redirect/"):
            code, rest = path[len("/redirect/"):].split("/", 1)
            return self._redirect(int(code), "/" + rest)
        if path.startswith("/cut-at/"):
            count, how, spelled = path.split("/")[2:5]
            return self._cut_at(bytes.fromhex(spelled)[: int(count)], how == "reset")
        if path.startswith("/padded-redirect/"):
            size, rest = path[len("/padded-redirect/"):].split("/", 1)
            padding = b"".join(b"X-Pad-%d: %s\r\n" % (i, b"p" * 1000) for i in range(int(size)))
            return self._raw(b"HTTP/1.1 302 Found\r\nLocation: /%s\r\n%sContent-Length: 0\r\n\r\n"
                             % (rest.encode(), padding))
        if path == "/loop":
            return self._redirect(302, "/loop")
        if path == "/interim":
            return self._raw(b"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n"
                             b"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")
        if path.startswith("/nobody/"):
            self.wfile.write(b"HTTP/1.1 %s Nothing\r\nContent-Length: 10\r\n\r\n" % path.rsplit("/", 1)[1].encode())
            self.wfile.flush()
            time.sleep(5)  # a client that waits for a body times out
            return
        if path == "/longline":
            return self._raw(b"HTTP/1.1 200 OK\r\nX-Long: " + b"a" * 200000 + b"\r\n" + OK_BODY)
        if path.startswith("/lines/"):
            count, kind = path.split("/")[2:4]
            return self._lines(int(count), kind)
        if path.startswith("/odd/"):
            return self._raw(ODD[path[len("/odd/"):]])
        if path == "/te/gzip":
            return self._raw(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nConnection: close\r\n\r\nplain")
        if "/chunked/" in path:
            total, each, end = path.rsplit("/", 3)[1:]
            return self._chunks(int(total), int(each), end)
        if path.endswith("/chunked-and-length"):
            return self._chunked()
        if "/bomb/" in path:
            return self._bomb(path.rsplit("/", 1)[1])
        if "/length/" in path:
            return self._lengths(path.rsplit("/", 1)[1])
        if "/endless" in path:
            return self._stream(path.endswith("-declared"))
        if "/bytes/" in path:
            return self._bytes(int(path.rsplit("/", 1)[1]), query != "unstated")
        if self.path.endswith("/slow"):
            time.sleep(3)  # answers too late: the client's time-out must end the wait
        text = ("%s %s %s\n" % (sys.argv[2], self.command, self.path)).encode() + body
        if path.endswith("/headers"):
            text += b"".join(b"\n%s: %s" % (k.encode(), v.encode()) for k, v in self.headers.items()) + b"\n"
        status = 404 if self.path.endswith("/missing") else 200
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(text)))
        self.end_headers()
        self.wfile.write(text)

    do_GET = _answer
    do_POST = _answer

    def log_message(self, *args):
        pass


server = ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Handler)
if "tls" in sys.argv[3:]:
    folder = tempfile.mkdtemp()
    key, cert = os.path.join(folder, "key.pem"), os.path.join(folder, "cert.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                    "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
                   check=True, capture_output=True)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print("ready %d %s" % (server.server_address[1], cert), flush=True)
else:
    print("ready %d" % server.server_address[1], flush=True)
server.serve_forever()
