#!/usr/bin/env python3
"""The icons the build drew: each size is the size its folder says, and the scalable icon,
rendered at 256 pixels, is the picture of the 256-pixel one.

  check_icons.py ICON_FOLDER APP_ID SIZE...
"""
import re
import subprocess
import sys
import tempfile
from pathlib import Path


def dimensions(path):
    out = subprocess.run(["identify", "-format", "%w %h", str(path)], check=True,
                         capture_output=True, text=True).stdout
    return tuple(int(n) for n in out.split())


def main():
    folder, app_id, sizes = Path(sys.argv[1]), sys.argv[2], [int(s) for s in sys.argv[3:]]
    faults = []
    for size in sizes:
        icon = folder / f"{size}x{size}" / f"{app_id}.png"
        if not icon.exists():
            faults.append(f"no icon {icon}")
        elif dimensions(icon) != (size, size):
            faults.append(f"{icon} is {dimensions(icon)}, not {size}x{size}")

    scalable = folder / "scalable" / f"{app_id}.svg"
    with tempfile.TemporaryDirectory() as scratch:
        rendered = Path(scratch) / "scalable.png"
        subprocess.run(["rsvg-convert", "-w", "256", "-h", "256", "-o", str(rendered),
                        str(scalable)], check=True)
        # The two differ only along the edges of the strokes, where the painted icon's discs
        # are sampled 16 times a pixel and the rendered strokes exactly.
        compared = subprocess.run(["compare", "-metric", "RMSE", str(rendered),
                                   str(folder / "256x256" / f"{app_id}.png"), "null:"],
                                  capture_output=True, text=True)
        error = float(re.search(r"\(([0-9.e-]+)\)", compared.stderr).group(1))
        print(f"scalable icon against the 256-pixel one: RMSE {error:.4f}")
        if error > 0.04:
            faults.append(f"the scalable icon is not the picture of the others (RMSE {error:.4f})")

    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
