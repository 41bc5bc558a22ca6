"""What the SMTP peers of the mail tests share: the test CA with a server certificate for
127.0.0.1, and what the tests check of a received message.
As a program: "mail_support.py certificates FOLDER" makes the certificates there;
"mail_support.py parse FILE..." prints a JSON list with one record per delivered file."""
import email
import email.policy
import json
import os
import subprocess
import sys


def openssl(*words):
    subprocess.run(["openssl", *words], check=True, capture_output=True)


def make_certificates(folder):
    """FOLDER/ca.pem, and FOLDER/server.pem with FOLDER/server.key signed by it; returns the
    server's certificate and key files."""
    ca_key, ca = os.path.join(folder, "ca.key"), os.path.join(folder, "ca.pem")
    key, csr, cert = (os.path.join(folder, n) for n in ("server.key", "server.csr", "server.pem"))
    ext = os.path.join(folder, "san.ext")
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key, "-out", ca, "-days", "1",
            "-subj", "/CN=Kestrova Test CA")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr, "-subj", "/CN=127.0.0.1")
    with open(ext, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\n")
    openssl("x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial", "-out", cert,
            "-days", "1", "-extfile", ext)
    return cert, key


def parse(content):
    """The message as received (text), its headers (decoded) and its parts (type, file name,
    decoded text of the text parts)."""
    parsed = email.message_from_bytes(content, policy=email.policy.default)
    return {"content": content.decode("utf-8", "replace"),
            "headers": [[name, str(value)] for name, value in parsed.items()],
            "parts": [{"type": part.get_content_type(), "filename": part.get_filename(),
                       "text": part.get_content() if part.get_content_maintype() == "text" else ""}
                      for part in parsed.walk() if not part.is_multipart()]}


if __name__ == "__main__":
    if sys.argv[1] == "certificates":
        make_certificates(sys.argv[2])
    else:
        records = []
        for name in sys.argv[2:]:
            with open(name, "rb") as f:
                records.append(parse(f.read()))
        json.dump(records, sys.stdout)
