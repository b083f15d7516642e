#!/usr/bin/env python3
"""Checks the identifier tables of engine/src/syntax/unicode.cpp.

The tables are text: first, last pairs of code points, six upper-case hex
digits and a space each. kXidStart holds XID_Start and kXidContinueRest the
rest of XID_Continue, so that XID_Start lies within XID_Continue by
construction. They must be well formed, sorted, with disjoint ranges, share
no code point, and hold from U+0080 on exactly the code points that Python's
unicodedata, an independent build of the same Unicode version, says are
XID_Start, and XID_Continue but not XID_Start.

Usage: check_tables.py PATH/TO/unicode.cpp
"""

import re
import sys
import unicodedata

TABLES = ("kXidStart", "kXidContinueRest")
FIRST = 0x80  # ASCII is classified by code, not by the tables


def table_text(source, name):
    match = re.search(r"const char %s\[\] =\s*((?:\"[^\"]*\"\s*)+);" % name, source)
    if match is None:
        sys.exit("check_tables: no table %s" % name)
    return "".join(re.findall(r'"([^"]*)"', match.group(1)))


def read_ranges(name, text):
    """The table's ranges, after checking its form, order and disjointness."""
    problems = []
    if not re.fullmatch(r"(?:[0-9A-F]{6} )*", text):
        bad = re.search(r"(?:[0-9A-F]{6} )*", text).end()
        problems.append("malformed entry at character %d: %r" % (bad, text[bad:bad + 7]))
        return [], problems
    points = [int(word, 16) for word in text.split()]
    if len(points) % 2 != 0:
        problems.append("an odd number of code points")
    ranges = list(zip(points[0::2], points[1::2]))
    for first, last in ranges:
        if first > last:
            problems.append("range %06X..%06X runs backwards" % (first, last))
        if first < FIRST or last > 0x10FFFF:
            problems.append("range %06X..%06X outside U+0080..U+10FFFF" % (first, last))
    for (_, last), (first, _) in zip(ranges, ranges[1:]):
        if first <= last:
            problems.append("range at %06X overlaps or precedes the one ending at %06X"
                            % (first, last))
    return ranges, ["%s: %s" % (name, p) for p in problems]


def members(ranges):
    found = set()
    for first, last in ranges:
        found.update(range(first, last + 1))
    return found


def describe(points):
    shown = ", ".join("U+%04X" % p for p in sorted(points)[:8])
    return shown + (" and %d more" % (len(points) - 8) if len(points) > 8 else "")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        source = f.read()
    version = re.search(r"Unicode (\d+\.\d+\.\d+)", source)
    if version is None:
        sys.exit("check_tables: unicode.cpp names no Unicode version")
    if version.group(1) != unicodedata.unidata_version:
        sys.exit("check_tables: the tables are Unicode %s, but this Python's "
                 "unicodedata is %s; run it with a Python that has %s"
                 % (version.group(1), unicodedata.unidata_version, version.group(1)))

    problems = []
    sets = {}
    for name in TABLES:
        ranges, found = read_ranges(name, table_text(source, name))
        problems += found
        sets[name] = members(ranges)
    both = sets["kXidStart"] & sets["kXidContinueRest"]
    if both:
        problems.append("in both tables: " + describe(both))

    every = range(FIRST, 0x110000)
    start = {cp for cp in every if chr(cp).isidentifier()}
    expected = {
        "kXidStart": start,
        "kXidContinueRest":
            {cp for cp in every if ("a" + chr(cp)).isidentifier()} - start,
    }
    for name in TABLES:
        missing = expected[name] - sets[name]
        extra = sets[name] - expected[name]
        if missing:
            problems.append("%s lacks %s" % (name, describe(missing)))
        if extra:
            problems.append("%s wrongly holds %s" % (name, describe(extra)))

    if problems:
        print("\n".join(problems))
        return 1
    print("identifier tables match Unicode %s" % unicodedata.unidata_version)
    return 0


if __name__ == "__main__":
    sys.exit(main())
