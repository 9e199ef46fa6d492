#!/usr/bin/python3
"""A stand-in for the web site's version endpoint, on 127.0.0.1 at a free port.

Prints "PORT <n>" once it listens. Each request to /update/get_version.php is appended to the record file
as one JSON line ({"method", "path", "fields": [[name, value], ...]}) before the reply is sent; the reply
body is --reply with backslash escapes decoded. With --hold the request is recorded and never answered.
"""
import argparse
import codecs
import http.server
import json
import sys
import threading
import urllib.parse

parser = argparse.ArgumentParser()
parser.add_argument("--reply", default="")
parser.add_argument("--record", required=True)
parser.add_argument("--hold", action="store_true")
options = parser.parse_args()
reply = codecs.decode(options.reply, "unicode_escape").encode("utf-8")
record_lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    def record(self, body):
        fields = urllib.parse.parse_qsl(body.decode("utf-8"), keep_blank_values=True)
        line = json.dumps({"method": self.command, "path": self.path, "fields": fields})
        with record_lock, open(options.record, "a", encoding="utf-8") as record:
            record.write(line + "\n")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.record(self.rfile.read(length))
        if options.hold:
            threading.Event().wait()
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def do_GET(self):
        self.record(b"")
        self.send_error(405)

    def log_message(self, *arguments):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print("PORT", server.server_address[1], flush=True)
server.serve_forever()
