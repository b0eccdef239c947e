#!/usr/bin/python3
# Writes a speech.dat fixture with Python's own cp1252 codec, independently of our encoder.
# stdin (UTF-8), one instruction a line:
#   sum auto | sum auto-1 | sum TEXT    the checksum line (the true sum, one less, or as given)
#   E s g i TEXT                        an entry, TEXT encoded the program's way
#   R TEXT                              a raw line, written as it stands (cp1252)
#   X HEX                               a raw line given as hex bytes
import sys

out_path = sys.argv[1]
lines = []
total = 0
sum_rule = "auto"
for raw in sys.stdin.read().split("\n"):
    if not raw:
        continue
    kind, _, rest = raw.partition(" ")
    if kind == "sum":
        sum_rule = rest
    elif kind == "E":
        s, g, i, text = rest.split(" ", 3)
        data = text.encode("cp1252")
        stored = bytes(b + 1 for b in reversed(data))
        lines.append(f"{s} {g} {i} ".encode("ascii") + stored)
        total += len(text)
    elif kind == "R":
        lines.append(rest.encode("cp1252"))
    elif kind == "X":
        lines.append(bytes.fromhex(rest))
if sum_rule == "auto":
    first = str(total).encode()
elif sum_rule == "auto-1":
    first = str(total - 1).encode()
else:
    first = sum_rule.encode("cp1252")
with open(out_path, "wb") as f:
    f.write(b"\r\n".join([first] + lines) + b"\r\n")
