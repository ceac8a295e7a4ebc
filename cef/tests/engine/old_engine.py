#!/usr/bin/python3
# An engine too old for the layer: it speaks the pipe (messages in on
# descriptor 3, answers out on 4, each ended by NUL) and calls itself
# version 120. Every command gets an empty answer; it ends when its pipe
# closes.
import json
import os

PRODUCT = "HeadlessChrome/120.0.6099.109"


def answer(message):
    result = {}
    if message.get("method") == "Browser.getVersion":
        result = {"product": PRODUCT, "protocolVersion": "1.3", "userAgent": "Mozilla/5.0 " + PRODUCT}
    reply = {"id": message.get("id"), "result": result}
    if "sessionId" in message:
        reply["sessionId"] = message["sessionId"]
    return json.dumps(reply).encode() + b"\0"


def main():
    pending = b""
    while True:
        chunk = os.read(3, 65536)
        if not chunk:
            return
        pending += chunk
        while b"\0" in pending:
            text, pending = pending.split(b"\0", 1)
            os.write(4, answer(json.loads(text)))


main()
