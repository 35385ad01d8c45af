#!/usr/bin/env python3
"""Self instructions of a callgrind profile summed by the shared object they ran in.
    instructions_by_object.py callgrind.out [pattern]
Prints "total share" of the objects whose path holds the pattern (default: the dynamic loader,
ld-linux), or every object with its instructions when the pattern is "-"."""
import re
import sys
from collections import Counter

path = sys.argv[1]
pattern = sys.argv[2] if len(sys.argv) > 2 else "ld-linux"
names = {}
by_object = Counter()
current = None
skip_next = False
for line in open(path, errors="replace"):
    if line.startswith("ob="):
        m = re.match(r"ob=\((\d+)\)(?: (.*))?", line.rstrip("\n"))
        if m:
            if m.group(2):
                names[m.group(1)] = m.group(2)
            current = names.get(m.group(1), m.group(1))
        else:
            current = line[3:].strip()
        continue
    if line.startswith("calls="):
        skip_next = True  # the next cost line is the callee's inclusive cost
        continue
    if line[:1].isdigit() or line[:1] in "+-*":
        if skip_next:
            skip_next = False
            continue
        parts = line.split()
        if len(parts) >= 2 and current is not None:
            by_object[current] += int(parts[1])
        continue
    if re.match(r"c?ob=|cfn=|cfi=|cfl=", line):
        # callee markers name objects too: keep their numbering
        m = re.match(r"cob=\((\d+)\) (.*)", line.rstrip("\n"))
        if m:
            names[m.group(1)] = m.group(2)
total = sum(by_object.values())
if pattern == "-":
    for name, count in by_object.most_common():
        print(f"{count:>14,} {name}")
else:
    mine = sum(v for k, v in by_object.items() if pattern in k)
    print(f"{mine} {total} {100.0 * mine / max(total, 1):.1f}")
