#!/usr/bin/env python3
"""Loopback address portal: answers GET /qzlogin.php?qzname=<name> with the
text given for that name (--answer name=text, text with \\n for line ends).
Prints "PORT <n>" once it listens on 127.0.0.1."""
import argparse
import http.server
import urllib.parse


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--answer", action="append", default=[])
    args = ap.parse_args()
    answers = {}
    for a in args.answer:
        name, _, text = a.partition("=")
        answers[name] = text.replace("\\n", "\r\n").encode("latin-1")

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            url = urllib.parse.urlsplit(self.path)
            name = urllib.parse.parse_qs(url.query).get("qzname", [""])[0]
            if url.path != "/qzlogin.php" or name not in answers:
                self.send_error(404)
                return
            body = answers[name]
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *a):
            pass

    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
