#!/usr/bin/python3
"""A stand-in for the maker's web endpoints (version check, crash-log upload), on 127.0.0.1 at a free port.

Prints "PORT <n>" once it listens. Each request is appended to the record file as one JSON line
({"method", "path", "fields": [[name, value], ...]}) before the reply is sent. A multipart form's file field
is recorded as {"filename", "content_type", "saved"}, "saved" naming a copy of its bytes. The n-th request
is answered with the n-th --reply (the last one repeats), backslash escapes decoded. With --hold the request
is recorded and never answered; with --redirect every request is sent on to that address.
"""
import argparse
import codecs
import email.parser
import email.policy
import http.server
import json
import sys
import threading
import urllib.parse

parser = argparse.ArgumentParser()
parser.add_argument("--reply", action="append")
parser.add_argument("--record", required=True)
parser.add_argument("--hold", action="store_true")
parser.add_argument("--redirect", default="")
options = parser.parse_args()
replies = [codecs.decode(reply, "unicode_escape").encode("utf-8") for reply in (options.reply or [""])]
record_lock = threading.Lock()
request_count = 0


def multipart_fields(content_type, body):
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
        b"Content-Type: " + content_type.encode("latin-1") + b"\r\n\r\n" + body)
    fields = []
    for index, part in enumerate(message.iter_parts()):
        name = part.get_param("name", header="content-disposition")
        payload = part.get_payload(decode=True) or b""
        filename = part.get_filename()
        if filename is None:
            fields.append([name, payload.decode("utf-8")])
            continue
        saved = "%s.%d.%d.upload" % (options.record, request_count, index)
        with open(saved, "wb") as copy:
            copy.write(payload)
        fields.append([name, {"filename": filename, "content_type": part.get_content_type(), "saved": saved}])
    return fields


class Handler(http.server.BaseHTTPRequestHandler):
    def record(self, body):
        global request_count
        with record_lock:
            content_type = self.headers.get("Content-Type", "")
            if content_type.startswith("multipart/form-data"):
                fields = multipart_fields(content_type, body)
            else:
                fields = urllib.parse.parse_qsl(body.decode("utf-8"), keep_blank_values=True)
            line = json.dumps({"method": self.command, "path": self.path, "fields": fields})
            with open(options.record, "a", encoding="utf-8") as record:
                record.write(line + "\n")
            reply = replies[min(request_count, len(replies) - 1)]
            request_count += 1
            return reply

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        reply = self.record(self.rfile.read(length))
        if options.hold:
            threading.Event().wait()
        if options.redirect:
            self.send_response(302)
            self.send_header("Location", options.redirect)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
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
