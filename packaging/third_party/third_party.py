#!/usr/bin/env python3
"""Writes the THIRD-PARTY text of a program: the copyright and licence notices of the code that
its link took from the system's libraries, as the Debian packages of those libraries give them.

  third_party.py --trace LINK_TRACE... --program NAME --out FILE

LINK_TRACE is what the linker printed with --trace (twice, for GNU ld): one input file a line,
a member of an archive that it took as ARCHIVE(MEMBER); an archive named alone gave nothing.
The project's own files (those outside /usr) are the program's own.
Each file of the system belongs to the Debian package that installed it (or, for files that a
package's tools make later, such as emscripten's cache, the package that owns the folder they
are in); the notices are that package's /usr/share/doc/PACKAGE/copyright. A copyright file in
the machine-readable format keeps only the paragraphs of the sources the archives are built from
(SOURCES below) and the licences they name; any other copyright file is taken whole. Licence
texts that the notices point to in /usr/share/common-licenses follow at the end.
"""
import argparse
import collections
import fnmatch
import os
import re
import subprocess
import sys
from pathlib import Path

# The sources, in its package's copyright file, that an archive of the link is built from: the
# first pattern that matches an archive's path gives them. An archive of a package that has none
# here takes the package's whole copyright file.
SOURCES = [
    # mingw-w64: the POSIX threads, and the C runtime with the system's import libraries.
    (r"/lib(win)?pthread\.a$", ["mingw-w64-libraries/winpthreads"]),
    (r"^/usr/x86_64-w64-mingw32/lib/", ["mingw-w64-crt"]),
    # emscripten: its C and C++ libraries and the compiler's runtime, built into its cache.
    (r"/libc\+\+abi[-\w]*\.a$", ["system/lib/libcxxabi"]),
    (r"/libc\+\+[-\w]*\.a$", ["system/lib/libcxx"]),
    (r"/libc[-\w]*\.a$", ["system/lib/libc"]),
    (r"/libcompiler_rt[-\w]*\.a$", ["system/lib/compiler-rt"]),
    (r"/libdlmalloc[-\w]*\.a$", ["system/lib/dlmalloc.c", "system/lib/sbrk.c"]),
    (r"/libemmalloc[-\w]*\.a$", ["system/lib/emmalloc.c", "system/lib/sbrk.c"]),
    (r"/libunwind[-\w]*\.a$", ["system/lib/libunwind"]),
    (r"/libsockets[-\w]*\.a$", ["system/lib/websocket", "system/lib/libc"]),
    (r"/libstubs[-\w]*\.a$", ["system/lib/libc"]),
    (r"/libnoexit[-\w]*\.a$", ["system/lib/libc"]),
    (r"/libhtml5[-\w]*\.a$", ["system/lib/html5"]),
    (r"/libGL[-\w]*\.a$", ["system/lib/gl"]),
    (r"/libal[-\w]*\.a$", ["system/lib/al.c"]),
    (r"/libstandalonewasm[-\w]*\.a$", ["system/lib/standalone"]),
    (r"/crt1[-\w]*\.o$", ["system/lib/libc"]),
]
RULE = "-" * 78


class Fault(Exception):
    pass


def linked_inputs(trace):
    """{file of the system: sorted members taken from it (empty for a plain object)}."""
    inputs = collections.defaultdict(set)
    for line in trace.splitlines():
        line = line.strip()
        member = re.fullmatch(r"(/\S+?\.a)\((.+)\)", line) or \
            re.fullmatch(r"\((/\S+?\.a)\)(.+)", line)
        if member:
            path, part = member.group(1), member.group(2)
        elif re.fullmatch(r"/\S+\.(o|obj)", line):
            path, part = line, None
        else:
            continue
        path = os.path.normpath(path)
        if not path.startswith("/usr/"):
            continue  # the program's own
        inputs[path]
        if part:
            inputs[path].add(part)
    return {path: sorted(parts) for path, parts in sorted(inputs.items())}


def dpkg_owners(path):
    found = subprocess.run(["dpkg-query", "-S", path], capture_output=True, text=True)
    if found.returncode != 0:
        return []
    owners = set()
    for line in found.stdout.splitlines():
        names, _, owned = line.partition(": ")
        if owned.strip() == path:
            owners.update(name.strip().split(":")[0] for name in names.split(","))
    return sorted(owners)


def package_of(path):
    """The package that installed PATH, or that owns the nearest folder above it."""
    for candidate in [path, os.path.realpath(path)]:
        owners = dpkg_owners(candidate)
        if len(owners) == 1:
            return owners[0]
    folder = os.path.dirname(path)
    while folder not in ("/", "/usr", "/usr/share", "/usr/lib"):
        owners = dpkg_owners(folder)
        if len(owners) == 1:
            return owners[0]
        if owners:
            break
        folder = os.path.dirname(folder)
    raise Fault(f"no single Debian package owns {path}: whose notice it needs is unknown")


def version_of(package):
    return subprocess.run(["dpkg-query", "-W", "-f", "${Version}", package], check=True,
                          capture_output=True, text=True).stdout.strip()


def sources_of(path):
    for pattern, folders in SOURCES:
        if re.search(pattern, path):
            return folders
    return None


def paragraphs(text):
    return [p for p in re.split(r"\n[ \t]*\n", text.strip("\n")) if p.strip()]


def fields(paragraph):
    """{field name: its value, continuation lines included}."""
    found, name = {}, None
    for line in paragraph.splitlines():
        if line[:1] in (" ", "\t") and name:
            found[name] += "\n" + line
        elif ":" in line:
            name, _, value = line.partition(":")
            found[name] = value.strip()
    return found


def licence_names(value):
    first = value.split("\n")[0].strip()
    names = set()
    for name in re.split(r"\s+(?:or|and)\s+|\s*,\s*", first):
        names.add(name.strip())
        names.add(re.sub(r"\s+with\s+.*$", "", name).strip())
    return names - {""}


def covers(pattern, folder):
    return (pattern == "*" or pattern == folder or pattern.startswith(folder + "/")
            or fnmatch.fnmatchcase(folder, pattern) or fnmatch.fnmatchcase(folder + "/x", pattern))


def kept_notices(text, folders):
    """The copyright file's notices for the sources FOLDERS (None: all of it)."""
    if folders is None or not text.startswith("Format:"):
        return text.strip("\n")
    kept, named, licences = [], set(), []
    for index, paragraph in enumerate(paragraphs(text)):
        found = fields(paragraph)
        if index == 0:
            lines, skipping = [], False
            for line in paragraph.splitlines():
                if not line[:1].isspace():
                    skipping = line.startswith("Files-Excluded:")
                if not skipping:
                    lines.append(line)
            kept.append("\n".join(lines))
        elif "Files" in found:
            patterns = found["Files"].split()
            if any(covers(p, f) for p in patterns for f in folders):
                kept.append(paragraph)
                named |= licence_names(found.get("License", ""))
        elif "License" in found:
            licences.append((licence_names(found["License"]), paragraph))
    kept += [paragraph for names, paragraph in licences if names & named]
    return "\n\n".join(kept)


def third_party(trace, program):
    inputs = linked_inputs(trace)
    by_file = collections.defaultdict(lambda: {"packages": set(), "inputs": [], "folders": []})
    for path, members in inputs.items():
        package = package_of(path)
        copyright = os.path.realpath(f"/usr/share/doc/{package}/copyright")
        if not os.path.isfile(copyright):
            raise Fault(f"{package}, which {path} belongs to, has no {copyright}")
        section = by_file[copyright]
        section["packages"].add(package)
        section["inputs"].append((path, members))
        folders = sources_of(path)
        if folders is None or section["folders"] is None:
            section["folders"] = None
        else:
            section["folders"] += [f for f in folders if f not in section["folders"]]
    if not by_file:
        raise Fault("the link trace names no file of the system: was the program linked "
                    "with --trace?")

    out = [f"Third-party notices for {program}",
           "",
           f"{program}: the Vortelan developers' work under the MIT licence (see LICENSE).",
           "The build linked into it code from the libraries below, which came with the",
           "compiler. Their copyright and licence notices follow, as the Debian packages",
           "they were installed from give them, for the parts that were linked.",
           ""]
    referenced = {}
    for copyright, section in sorted(by_file.items()):
        packages = ", ".join(f"{p} {version_of(p)}" for p in sorted(section["packages"]))
        out += [RULE, f"From {packages}:"]
        for path, members in section["inputs"]:
            taken = f" ({len(members)} of its members)" if members else ""
            out.append(f"  {os.path.basename(path)}{taken}")
        out += [f"Notices: {copyright}", RULE, ""]
        notices = kept_notices(Path(copyright).read_text(encoding="utf-8"), section["folders"])
        out += [notices, ""]
        for name in re.findall(r"/usr/share/common-licenses/([A-Za-z0-9.+_-]*[A-Za-z0-9+])",
                               notices):
            text_path = os.path.realpath(f"/usr/share/common-licenses/{name}")
            if os.path.isfile(text_path):
                referenced.setdefault(text_path, name)
    for text_path, name in sorted(referenced.items()):
        out += [RULE, f"The text of /usr/share/common-licenses/{name}, as referred to above",
                RULE, "", Path(text_path).read_text(encoding="utf-8").strip("\n"), ""]
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--trace", required=True, type=Path, action="append",
                        help="a link's trace; one for each program the text is for")
    parser.add_argument("--program", required=True)
    parser.add_argument("--out", required=True, type=Path)
    arguments = parser.parse_args()
    try:
        traces = "\n".join(t.read_text(encoding="utf-8", errors="replace")
                            for t in arguments.trace)
        text = third_party(traces, arguments.program)
    except (Fault, OSError) as fault:
        print(f"third_party.py: {fault}", file=sys.stderr)
        return 1
    part = arguments.out.with_name(arguments.out.name + ".part")
    part.write_text(text, encoding="utf-8")
    part.replace(arguments.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
