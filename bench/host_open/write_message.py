#!/usr/bin/env python3
"""Writes a real RFC 5322 message whose text/plain part of about SIZE bytes of
Latin-9 prose is quoted-printable, as mail from a European sender often is.
Usage: write_message.py PATH SIZE"""
import quopri
import sys

path, size = sys.argv[1], int(sys.argv[2])
line = "Les chiffres du deuxième trimestre sont arrivés ; le total dépasse 12 000 €.\n"
text = (line * (size // len(line) + 1))[:size].encode("iso-8859-15")
with open(path, "wb") as out:
    out.write(
        b"From: =?iso-8859-15?q?Ren=E9e_Martin?= <renee.martin@example.org>\n"
        b"To: you@example.org\n"
        b"Subject: =?iso-8859-15?q?Chiffres_du_trimestre_=E0_relire?=\n"
        b"Date: Fri, 14 Mar 2025 09:26:53 +0100\n"
        b"Message-ID: <figures.2025q2@example.org>\n"
        b"MIME-Version: 1.0\n"
        b"Content-Type: text/plain; charset=iso-8859-15\n"
        b"Content-Transfer-Encoding: quoted-printable\n\n")
    out.write(quopri.encodestring(text))
