#!/usr/bin/env python3
"""coprocessor_code.py none|some OBJDUMP ELF: whether a DOS program's code holds coprocessor
instructions. Exit code 0 when it holds none (for "none") or some (for "some"), 1 otherwise,
naming the instructions found.

The program's sections are disassembled as the 16-bit code they are; every coprocessor
instruction's mnemonic begins with f (fld, fninit, fwait, ...), and no other instruction that
the compiler emits for a 386 does.
"""

import re
import subprocess
import sys


def coprocessor_instructions(objdump, elf):
    listing = subprocess.run([objdump, "-d", "-M", "i8086", "--no-show-raw-insn", elf],
                             check=True, capture_output=True, text=True).stdout
    found = []
    for line in listing.splitlines():
        # "    3b32:\tfldl   0x8(%esp)"
        match = re.match(r"\s*([0-9a-f]+):\s+(\S+)", line)
        if match and match.group(2).startswith("f"):
            found.append("%s at %s" % (match.group(2), match.group(1)))
    return found


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("none", "some"):
        print(__doc__)
        return 2
    expected, objdump, elf = sys.argv[1:]
    found = coprocessor_instructions(objdump, elf)
    print("%s: %d coprocessor instructions%s" % (elf, len(found), (": " + ", ".join(found[:10]))
                                                 if found else ""))
    if (expected == "none") != (not found):
        print("FAIL: expected %s" % expected)
        return 1
    print("OK")
    return 0


if __name__ == "__main__":
    sys.exit(main())
