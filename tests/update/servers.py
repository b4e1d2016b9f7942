#!/usr/bin/python3
# Loopback servers for the update tests. Prints the port it listens on, then serves until it is
# killed or its standard input closes.
#   servers.py ftp ROOT USER PASSWORD    an FTP server over ROOT with one read-only account
#   servers.py slowftp ROOT USER PASSWORD  the same, sending files at 64 KB a second
#   servers.py http ROOT                 an HTTP server over ROOT
#   servers.py trickle ROOT              an HTTP server over ROOT, sending files at 2 bytes a second
#   servers.py silent                    accepts connections and never says a word
import functools
import os
import socket
import sys
import threading
import time


def watch_stdin():
    # The test closes our input (or dies): stop.
    sys.stdin.read()
    os._exit(0)


def announce(port):
    print(port, flush=True)
    threading.Thread(target=watch_stdin, daemon=True).start()


def main():
    kind = sys.argv[1]
    if kind in ("ftp", "slowftp"):
        import logging
        from pyftpdlib.authorizers import DummyAuthorizer
        from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
        from pyftpdlib.servers import FTPServer
        logging.disable(logging.CRITICAL)
        root, user, password = sys.argv[2:5]
        authorizer = DummyAuthorizer()
        authorizer.add_user(user, password, root, perm="elr")
        handler = FTPHandler
        handler.authorizer = authorizer
        if kind == "slowftp":
            ThrottledDTPHandler.write_limit = 64 * 1024
            handler.dtp_handler = ThrottledDTPHandler
        server = FTPServer(("127.0.0.1", 0), handler)
        announce(server.socket.getsockname()[1])
        server.serve_forever()
    elif kind == "http":
        from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer

        class Quiet(SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

        server = ThreadingHTTPServer(("127.0.0.1", 0),
                                     functools.partial(Quiet, directory=sys.argv[2]))
        announce(server.server_address[1])
        server.serve_forever()
    elif kind == "trickle":
        from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
        root = sys.argv[2]

        class Trickle(BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                path = os.path.join(root, self.path.lstrip("/"))
                if not os.path.isfile(path):
                    self.send_error(404)
                    return
                with open(path, "rb") as f:
                    data = f.read()
                self.send_response(200)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                try:
                    for i in range(len(data)):
                        self.wfile.write(data[i:i + 1])
                        self.wfile.flush()
                        time.sleep(0.5)
                except OSError:
                    pass

        server = ThreadingHTTPServer(("127.0.0.1", 0), Trickle)
        server.daemon_threads = True
        announce(server.server_address[1])
        server.serve_forever()
    elif kind == "silent":
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(8)
        announce(listener.getsockname()[1])
        held = []
        while True:
            connection, _ = listener.accept()
            held.append(connection)


main()
