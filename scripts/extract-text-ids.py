#!/usr/bin/env python3
"""One-off helper: reads the text-id catalogue (a markdown list of
`Prefix` (count): Rest "Text"; Rest "Text"; ... lines) and writes the
source table Resources/Translations/TextIds.tsv (id TAB escaped text)."""
import re
import sys

source, target = sys.argv[1], sys.argv[2]
lines = open(source, encoding="utf-8").read().split("\n")
start = lines.index("**Catalogue**")
entries = []
for line in lines[start + 1:]:
    if line.startswith("**Edge cases"):
        break
    m = re.match(r"^- `([A-Za-z]+)` \((\d+)\): (.*)\.$", line)
    if not m:
        continue
    prefix, count, body = m.group(1), int(m.group(2)), m.group(3)
    pos = 0
    found = []
    item = re.compile(r'(?:`([^`]+)`(?: \([^)]*\))?|([A-Za-z0-9_]+)) "((?:[^"\\]|\\.)*)"(?:; |$)')
    while pos < len(body):
        im = item.match(body, pos)
        if not im:
            sys.exit("cannot parse at %s: %r" % (prefix, body[pos:pos + 80]))
        rest = im.group(1) if im.group(1) is not None else im.group(2)
        found.append((prefix + rest, im.group(3)))
        pos = im.end()
    if len(found) != count:
        sys.exit("%s: expected %d ids, found %d" % (prefix, count, len(found)))
    entries.extend(found)

ids = [i for i, _ in entries]
if len(set(ids)) != len(ids):
    sys.exit("duplicate ids")
with open(target, "w", encoding="utf-8", newline="\n") as out:
    out.write("# Text ids and their English texts, in table order.\n")
    out.write("# One entry per line: id, a tab, the text in the table's escaped form\n")
    out.write("# (\\n for a line break, \\\" for a double quote). Blanks at either end belong to the id or text.\n")
    for i, t in entries:
        assert "\t" not in i and "\t" not in t
        out.write(i + "\t" + t + "\n")
print(len(entries), "ids")
