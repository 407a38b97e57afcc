#!/usr/bin/python3
"""A mail the host handed over, as a reader other than GMime sees it.

flow_mail.py check FILE            fails unless FILE is one well-formed text/plain message
flow_mail.py header FILE NAME      each value of header NAME, decoded and unfolded, one a line
flow_mail.py body FILE             the decoded text of the body
flow_mail.py charset FILE          the body's charset
flow_mail.py date FILE             the Date header as seconds since the epoch
flow_mail.py message-file-body FILE   the body of a message file (CR LF breaks), with LF breaks
flow_mail.py headers-mention FILE TEXT   fails if any header's raw bytes hold TEXT
"""

import email
import email.policy
import email.utils
import sys

# Every header that a message may carry once at most, by RFC 5322's table.
ONCE = ["From", "To", "Subject", "Date", "Message-ID", "MIME-Version", "In-Reply-To",
        "References", "Cc", "Bcc", "Reply-To", "Sender"]
# Those the host always writes.
REQUIRED = ["From", "To", "Subject", "Date", "Message-ID", "MIME-Version"]


def parse(path):
    with open(path, "rb") as file:
        raw = file.read()
    return raw, email.message_from_bytes(raw, policy=email.policy.default)


def check(path):
    raw, message = parse(path)
    problems = []
    if raw.startswith(b"From "):
        problems.append("starts with an mbox From line")
    header_end = raw.find(b"\n\n")
    if header_end < 0:
        problems.append("no empty line ends the header")
    for name in ONCE:
        count = len(message.get_all(name, []))
        if count > 1:
            problems.append("%d %s headers" % (count, name))
        if count == 0 and name in REQUIRED:
            problems.append("no %s header" % name)
    if message.defects:
        problems.append("defects: %s" % message.defects)
    for name, value in message.items():
        if getattr(value, "defects", None):
            problems.append("%s: defects %s" % (name, value.defects))
    if message.is_multipart():
        problems.append("multipart, not one text part")
    elif message.get_content_type() != "text/plain":
        problems.append("content type %s" % message.get_content_type())
    charset = message.get_content_charset()
    if charset not in ("us-ascii", "utf-8"):
        problems.append("charset %s" % charset)
    for number, line in enumerate(raw.split(b"\n"), 1):
        if len(line.rstrip(b"\r")) > 998:
            problems.append("line %d is %d bytes long" % (number, len(line)))
    try:
        message.get_content()
    except (LookupError, UnicodeDecodeError) as error:
        problems.append("the body does not decode: %s" % error)
    if problems:
        print("%s: %s" % (path, "; ".join(problems)), file=sys.stderr)
        return 1
    return 0


def main(arguments):
    command, path = arguments[0], arguments[1]
    if command == "check":
        return check(path)
    if command == "message-file-body":
        with open(path, "rb") as file:
            raw = file.read()
        raw = raw.split(b"\x1a", 1)[0]
        body = raw.split(b"\r\n\r\n", 1)[1] if b"\r\n\r\n" in raw else b""
        sys.stdout.buffer.write(body.replace(b"\r\n", b"\n").replace(b"\r", b"\n"))
        return 0
    raw, message = parse(path)
    if command == "header":
        for value in message.get_all(arguments[2], []):
            print(" ".join(str(value).split()))
    elif command == "body":
        sys.stdout.buffer.write(message.get_content().encode("utf-8"))
    elif command == "charset":
        print(message.get_content_charset())
    elif command == "date":
        print(int(email.utils.parsedate_to_datetime(message["Date"]).timestamp()))
    elif command == "headers-mention":
        header = raw.split(b"\n\n", 1)[0]
        if arguments[2].encode() in header:
            print("%s: the header names %s" % (path, arguments[2]), file=sys.stderr)
            return 1
    else:
        print("flow_mail.py: no command %s" % command, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
