#!/usr/bin/env python3
"""check-skip-reasons.py JUNIT_XML README: every test that ctest reports as skipped gave a
reason, and the README lists it (the whole reason, or the part before its first colon).

The Windows build's tests run under wine, which cannot do everything a Windows machine does;
a test that meets such a gap skips itself with the reason. A skip whose reason the README does
not name is a test lost without anyone deciding so, and fails the run.
"""
import re
import sys
import xml.etree.ElementTree as ElementTree


def words(text):
    return " ".join(text.split())


def skip_reason(output):
    """The message of a gtest skip: the lines between "Skipped" and the "[  SKIPPED ]" mark."""
    match = re.search(r"Skipped\n(.*?)\n?\[  SKIPPED \]", output, re.S)
    return words(match.group(1)) if match else ""


def main(junit, readme):
    listed = words(open(readme, encoding="utf-8").read().replace("`", ""))
    unlisted = {}
    for case in ElementTree.parse(junit).getroot().iter("testcase"):
        if case.find("skipped") is None:  # ctest marks a skip "notrun" with a <skipped> element
            continue
        output = "".join(node.text or "" for node in case.iter("system-out"))
        reason = skip_reason(output)
        # A reason may go on with details after a colon: its head is what the README names.
        if not reason or (reason not in listed and reason.split(": ")[0] not in listed):
            unlisted.setdefault(reason or "(no reason given)", []).append(case.get("name"))
    for reason, names in sorted(unlisted.items()):
        print(f"check-skip-reasons: skipped for a reason {readme} does not list: {reason}",
              file=sys.stderr)
        for name in names:
            print(f"    {name}", file=sys.stderr)
    return 1 if unlisted else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: check-skip-reasons.py JUNIT_XML README")
    sys.exit(main(sys.argv[1], sys.argv[2]))
