#!/usr/bin/env python3
"""What the packages and the metainfo say about the project agrees with its own files: the
metainfo's releases are the changelog's, the packages' contact is the one the build names, and
the Debian copyright grants the licence of LICENSE, word for word.

  check_metadata.py SOURCE_DIR METAINFO MAINTAINER
"""
import email.utils
import re
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path


def changelog_entries(text):
    """(version, date as YYYY-MM-DD, maintainer) of each entry, newest first."""
    entries = []
    version = None
    for line in text.splitlines():
        heading = re.match(r"^\S+ \(([^)]+)\) ", line)
        if heading:
            version = heading.group(1)
            continue
        trailer = re.match(r"^ -- (.+ <[^>]+>)  (.+)$", line)
        if trailer and version:
            when = email.utils.parsedate_to_datetime(trailer.group(2))
            entries.append((version, when.strftime("%Y-%m-%d"), trailer.group(1)))
            version = None
    return entries


def dep5_licence_text(text, name):
    """The text of the stand-alone License paragraph NAME of a machine-readable copyright file."""
    for paragraph in re.split(r"\n\s*\n", text):
        lines = paragraph.splitlines()
        if lines and lines[0] == f"License: {name}" and len(lines) > 1:
            body = [line[1:] if line.startswith(" ") else line for line in lines[1:]]
            return "\n".join("" if line == "." else line for line in body)
    return None


def words(text):
    return text.split()


def main():
    source, metainfo, maintainer = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3]
    faults = []

    entries = changelog_entries((source / "debian/changelog").read_text(encoding="utf-8"))
    releases = [(r.get("version"), r.get("date"))
                for r in ElementTree.parse(metainfo).getroot().iter("release")]
    if releases != [(version, date) for version, date, _ in entries]:
        faults.append(f"the metainfo's releases {releases} are not the changelog's "
                      f"{[(v, d) for v, d, _ in entries]}")
    for version, _, name in entries:
        if name != maintainer:
            faults.append(f"the changelog's entry {version} is signed {name!r}, not {maintainer!r}")

    control = (source / "debian/control").read_text(encoding="utf-8")
    named = re.search(r"^Maintainer: (.+)$", control, re.MULTILINE)
    if not named or named.group(1) != maintainer:
        faults.append(f"debian/control's Maintainer is {named and named.group(1)!r}, "
                      f"not {maintainer!r}")

    licence = (source / "LICENSE").read_text(encoding="utf-8")
    copyright = (source / "debian/copyright").read_text(encoding="utf-8")
    granted = dep5_licence_text(copyright, "MIT")
    grant = licence[licence.find("Permission is hereby granted"):]
    if granted is None or words(granted) != words(grant):
        faults.append("debian/copyright's License: MIT is not the text of LICENSE")
    holder = re.search(r"^Copyright \(c\) (.+)$", licence, re.MULTILINE).group(1)
    if not re.search(rf"^Copyright: {re.escape(holder)}$", copyright, re.MULTILINE):
        faults.append(f"debian/copyright does not name {holder!r} as LICENSE does")

    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
