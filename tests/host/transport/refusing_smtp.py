#!/usr/bin/python3
"""A real SMTP server on loopback for tests, refusing on purpose.

refusing_smtp.py MODE PORT_FILE [MAILDIR]

MODE:
  accept         takes every message, one Maildir file per recipient in MAILDIR
  reject         550 to every recipient
  tempfail       451 to every recipient
  reject-data    takes the recipients, then 554 after the message
  tempfail-data  takes the recipients, then 451 after the message
  closed         holds a port with nothing listening: connections are refused

It binds port 0 and writes the port the kernel gave it to PORT_FILE once it
takes connections, so parallel tests never race for a port. It ends on
SIGTERM, and by itself once the shell that started it is gone.
"""

import asyncio
import mailbox
import os
import signal
import socket
import sys

from aiosmtpd.smtp import SMTP

REPLIES = {
    "reject": ("RCPT", "550 5.1.1 refused on purpose by the test server"),
    "tempfail": ("RCPT", "451 4.3.0 try again later, says the test server"),
    "reject-data": ("DATA", "554 5.6.0 message refused on purpose by the test server"),
    "tempfail-data": ("DATA", "451 4.3.0 message deferred by the test server"),
}


class Handler:
    def __init__(self, mode, maildir):
        self.refusal = REPLIES.get(mode)
        self.maildir = mailbox.Maildir(maildir, create=True) if maildir else None

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refusal and self.refusal[0] == "RCPT":
            return self.refusal[1]
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.refusal:
            return self.refusal[1]
        # Stored as a local delivery agent stores it: LF line ends, with the
        # envelope in the headers Postfix's delivery agents add, so that tests
        # read both transports' Maildirs alike.
        content = envelope.original_content.replace(b"\r\n", b"\n")
        for recipient in envelope.rcpt_tos:
            header = "Return-Path: <%s>\nDelivered-To: %s\n" % (envelope.mail_from, recipient)
            # Maildir.add writes into tmp/ and renames into new/: a file in new/ is complete.
            self.maildir.add(header.encode("utf-8", "surrogateescape") + content)
        return "250 OK stored"


def write_port(path, port):
    temporary = "%s.%d" % (path, os.getpid())
    with open(temporary, "w") as file:
        file.write("%d\n" % port)
    os.rename(temporary, path)


async def serve(mode, port_file, maildir):
    loop = asyncio.get_running_loop()
    stop = loop.create_future()
    loop.add_signal_handler(signal.SIGTERM, lambda: stop.done() or stop.set_result(None))
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.bind(("127.0.0.1", 0))
    server = None
    if mode != "closed":
        handler = Handler(mode, maildir)
        server = await loop.create_server(
            lambda: SMTP(handler, hostname="smtp.example.test", data_size_limit=None,
                         enable_SMTPUTF8=True),
            sock=sock)
    write_port(port_file, sock.getsockname()[1])
    parent = os.getppid()
    while not stop.done():
        if os.getppid() != parent:
            break
        await asyncio.wait([stop], timeout=0.5)
    if server:
        server.close()
        await server.wait_closed()
    sock.close()


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[1] not in list(REPLIES) + ["accept", "closed"]:
        sys.exit(__doc__)
    mode, port_file = sys.argv[1], sys.argv[2]
    maildir = sys.argv[3] if len(sys.argv) == 4 else None
    if mode == "accept" and not maildir:
        sys.exit("refusing_smtp.py: accept needs a MAILDIR")
    asyncio.run(serve(mode, port_file, maildir))


if __name__ == "__main__":
    main()
