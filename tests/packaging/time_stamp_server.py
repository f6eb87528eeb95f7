# SPDX-License-Identifier: GPL-3.0-or-later
"""An RFC 3161 time stamp server on the loopback for the signing test: each
POSTed request is answered by `openssl ts -reply` with a throw-away TSA's
certificate and key. Prints its URL on stdout and serves until it is ended.

    time_stamp_server.py FOLDER

FOLDER holds the TSA's tsa.pem and tsa.key and takes the requests' files."""

import http.server
import pathlib
import subprocess
import sys

folder = pathlib.Path(sys.argv[1])
config = folder / "tsa.cnf"
config.write_text(
    "[tsa]\ndefault_tsa = tsa_config\n"
    "[tsa_config]\n"
    f"serial = {folder / 'serial'}\n"
    f"signer_cert = {folder / 'tsa.pem'}\n"
    f"signer_key = {folder / 'tsa.key'}\n"
    "signer_digest = sha256\ndefault_policy = 1.2.3.4.1\n"
    "digests = sha256, sha384, sha512\naccuracy = secs:1\nordering = no\ntsa_name = no\n"
    "ess_cert_id_chain = no\ness_cert_id_alg = sha256\n")
(folder / "serial").write_text("01\n")


class TimeStamps(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        request = folder / "request.tsq"
        reply = folder / "reply.tsr"
        request.write_bytes(self.rfile.read(int(self.headers["Content-Length"])))
        subprocess.run(["openssl", "ts", "-reply", "-config", str(config), "-queryfile", str(request),
                        "-out", str(reply)], check=True, capture_output=True)
        body = reply.read_bytes()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), TimeStamps)
print(f"http://127.0.0.1:{server.server_port}/", flush=True)
server.serve_forever()
