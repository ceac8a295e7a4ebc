#!/usr/bin/python3
"""Test pages, served on 127.0.0.1 only.

Usage: test_server.py PAGES_DIR PORT_FILE. Writes the chosen port to
PORT_FILE; PORT_FILE.alive is touched by the tests' process while it
lives. Beside the files of PAGES_DIR it answers:
  /status/<code>        a small page with that HTTP status
  /slow?ms=<n>          a page after n milliseconds
  /set-cookie?name=&value=&httponly=1   a page that sets that cookie
  /requests             every path requested so far, one a line
  /csp/<file>           that file under a strict Content-Security-Policy
                        (no inline script, no eval, nothing but its own origin)
It listens on two ports, so that a page of one can hold frames of another
origin; PORT_FILE names both. It ends when PORT_FILE.alive has not been touched for three seconds: the
process that started it has ended (under Wine that process is not its
parent, so the heartbeat is what tells).
"""
import http.server
import os
import sys
import threading
import time
import urllib.parse

PAGES, PORT_FILE = sys.argv[1], sys.argv[2]
STRICT_POLICY = "default-src 'none'; script-src 'self'; frame-src 'self'; connect-src 'none'"
requested = []


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=PAGES, **kwargs)

    def log_message(self, *args):
        pass

    def send_page(self, code, body, headers=()):
        data = body.encode()
        self.send_response(code)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        if url.path != "/requests":
            requested.append(self.path)
        if url.path.startswith("/status/"):
            code = int(url.path.split("/")[2])
            self.send_page(code, "<title>status %d</title><p>status %d</p>" % (code, code))
        elif url.path == "/slow":
            time.sleep(int(query.get("ms", "500")) / 1000)
            self.send_page(200, "<title>slow</title><p>slow</p>")
        elif url.path == "/set-cookie":
            cookie = "%s=%s; Path=/" % (query["name"], query["value"])
            if query.get("httponly") == "1":
                cookie += "; HttpOnly"
            self.send_page(200, "<title>cookie set</title>", [("Set-Cookie", cookie)])
        elif url.path == "/requests":
            self.send_page(200, "\n".join(requested))
        elif url.path.startswith("/csp/"):
            self.send_csp_file(url.path[len("/csp/"):])
        else:
            super().do_GET()

    def send_csp_file(self, name):
        path = os.path.join(PAGES, os.path.basename(name))
        if not os.path.isfile(path):
            self.send_page(404, "<title>not found</title>")
            return
        with open(path, encoding="utf-8") as f:
            body = f.read()
        kind = "text/javascript" if name.endswith(".js") else "text/html; charset=utf-8"
        data = body.encode()
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.send_header("Content-Security-Policy", STRICT_POLICY)
        self.end_headers()
        self.wfile.write(data)


def watch_heartbeat():
    alive = PORT_FILE + ".alive"
    while True:
        time.sleep(0.5)
        try:
            if time.time() - os.stat(alive).st_mtime > 3:
                break
        except OSError:
            break
    os._exit(0)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
other = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(PORT_FILE + ".tmp", "w") as f:
    f.write("%d %d" % (server.server_address[1], other.server_address[1]))
os.rename(PORT_FILE + ".tmp", PORT_FILE)
threading.Thread(target=watch_heartbeat, daemon=True).start()
threading.Thread(target=other.serve_forever, daemon=True).start()
server.serve_forever()
