"""A stand-in for the results script of the web service, for tests.

Usage: results_server.py  (prints "ready PORT" once listening on 127.0.0.1 on a free port)
A POST's "filename" field picks the reply: "good" 67 items, "short" 64 items, "bad" 63 items,
"range" 67 items with a value no team has, "missing" a 404 whose body looks like a list, "slow"
a good list after 3 seconds, "huge" a good list padded to 4 KB. Requests in proxy form (an absolute address as the target) are
answered too, so the same server stands in for an HTTP proxy. The last request line and body
are kept in the reply header X-Seen.
"""
import sys
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def items(count, value):
    return ",".join(str(value) for _ in range(count))


class Handler(BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode()
        name = urllib.parse.parse_qs(body).get("filename", [""])[0].replace("_FirstFour", "")
        status, text = 200, ""
        if name == "good" or name == "slow":
            text = items(67, 5) + "\n"
        elif name == "short":
            text = items(64, 7)
        elif name == "bad":
            text = items(63, 5)
        elif name == "range":
            text = items(66, 5) + ",99"
        elif name == "huge":
            text = items(67, 5) + " " * 4096
        elif name == "missing":
            status, text = 404, items(67, 9)
        if name == "slow":
            time.sleep(3)
        data = text.encode()
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("X-Seen", "%s %s" % (self.path, body))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print("ready %d" % server.server_address[1], flush=True)
server.serve_forever()
