#!/usr/bin/env python3
"""The resources of the built vortelan.exe, read back from the file: the icon at each size with
the desktops' pixels, the version information of this version, and a manifest that asks for
per-monitor DPI awareness and UTF-8.

  check_resources.py EXE VERSION ICON_FOLDER APP_ID SIZE...

ICON_FOLDER holds the desktops' icons as the native build draws them (SIZExSIZE/APP_ID.png).
"""
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from pathlib import Path

import pefile

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def resources(pe, kind):
    """{id: bytes} of the resources of KIND, whatever their language."""
    found = {}
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id != kind:
            continue
        for named in entry.directory.entries:
            for language in named.directory.entries:
                data = language.data.struct
                found[named.id] = pe.get_data(data.OffsetToData, data.Size)
    return found


def check_icons(pe, folder, app_id, sizes, faults):
    groups = resources(pe, RT_GROUP_ICON)
    icons = resources(pe, RT_ICON)
    if len(groups) != 1:
        faults.append(f"{len(groups)} icon groups, not one")
        return
    group = next(iter(groups.values()))
    _, kind, count = struct.unpack_from("<HHH", group)
    entries = [struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i) for i in range(count)]
    found = sorted(e[0] or 256 for e in entries)
    if kind != 1 or found != sorted(sizes):
        faults.append(f"the icon's sizes are {found}, not {sorted(sizes)}")
    with tempfile.TemporaryDirectory() as scratch:
        for width, height, _, _, _, bits, _, icon_id in entries:
            side = width or 256
            image = Path(scratch) / f"{side}.png"
            image.write_bytes(icons.get(icon_id, b""))
            desktop = folder / f"{side}x{side}" / f"{app_id}.png"
            compared = subprocess.run(["compare", "-metric", "AE", str(image), str(desktop),
                                       "null:"], capture_output=True, text=True)
            differing = compared.stderr.strip()
            if bits != 32 or compared.returncode != 0 or differing != "0":
                faults.append(f"the {side}-pixel icon is not the desktops' ({differing} pixels "
                              f"differ, {bits} bits a pixel)")


def check_version(pe, version, faults):
    fixed = pe.VS_FIXEDFILEINFO[0]
    numbers = [fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
               fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF]
    if numbers != [int(n) for n in version.split(".")] + [0]:
        faults.append(f"the file version is {numbers}, not {version}.0")
    strings = {}
    for info in pe.FileInfo[0]:
        for table in getattr(info, "StringTable", []):
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    wanted = {"ProductName": "Vortelan", "ProductVersion": version, "FileVersion": version,
              "OriginalFilename": "vortelan.exe"}
    for key, value in wanted.items():
        if strings.get(key) != value:
            faults.append(f"the version information's {key} is {strings.get(key)!r}, not {value!r}")
    if "MIT" not in strings.get("LegalCopyright", ""):
        faults.append(f"the LegalCopyright {strings.get('LegalCopyright')!r} names no licence")


def check_manifest(pe, faults):
    manifests = resources(pe, RT_MANIFEST)
    if list(manifests) != [1]:
        faults.append(f"manifests {list(manifests)}, not the program's one (1)")
        return
    root = ElementTree.fromstring(manifests[1])
    settings = {element.tag.split("}")[1]: (element.text or "").strip()
                for element in root.iter() if "WindowsSettings" in element.tag}
    awareness = [a.strip() for a in settings.get("dpiAwareness", "").split(",")]
    if awareness[:1] != ["PerMonitorV2"] or settings.get("dpiAware") != "true/pm":
        faults.append(f"the manifest does not ask for per-monitor DPI awareness: {settings}")
    if settings.get("activeCodePage") != "UTF-8":
        faults.append(f"the manifest does not ask for UTF-8: {settings}")


def main():
    exe, version, folder, app_id = sys.argv[1], sys.argv[2], Path(sys.argv[3]), sys.argv[4]
    sizes = [int(s) for s in sys.argv[5:]]
    pe = pefile.PE(exe)
    faults = []
    check_icons(pe, folder, app_id, sizes, faults)
    check_version(pe, version, faults)
    check_manifest(pe, faults)
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
