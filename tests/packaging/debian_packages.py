#!/usr/bin/env python3
"""The Debian packages: built from debian/ as a packager builds them, looked at by lintian, and,
as root, installed, played and purged, leaving nothing behind.

  debian_packages.py [--arch ARCH] SOURCE_DIR OUT_DIR SCRIPT APP_ID RETROARCH_CONFIG SIZE...

OUT_DIR is emptied first. Lintian's tags fail the test, but for those that debian/*.lintian-
overrides explains; the install part is left out, with a message, when not root or when either
package is installed already. With --arch (arm64, armhf), the packages are cross-built for that
architecture: their programs are its own, the core is in its multiarch folder, and they are not
installed here.
"""
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

APT = ["apt-get", "-y", "-qq", "-o", "DPkg::Lock::Timeout=900"]
PACKAGES = ["vortelan", "vortelan-libretro"]
# The ELF machine of each architecture's programs (e_machine).
ELF_MACHINES = {"amd64": 62, "arm64": 183, "armhf": 40, "i386": 3}


def run(command, **kwargs):
    print("$", " ".join(str(c) for c in command), flush=True)
    return subprocess.run([str(c) for c in command], check=True, **kwargs)


def output(command):
    return subprocess.run([str(c) for c in command], check=True, capture_output=True,
                          text=True).stdout


def retroarch_folder(config, key):
    match = re.search(rf'^{key}\s*=\s*"([^"]*)"', config.read_text(), re.MULTILINE)
    return match.group(1).rstrip("/").lstrip("/")


def files_of(deb):
    """The files (not folders) a package holds, without the leading ./"""
    names = output(["dpkg-deb", "-c", deb]).splitlines()
    return sorted(line.split()[-1][2:] for line in names
                  if not line.startswith("d") and not line.endswith("/"))


def architecture(name, arch=None):
    """A dpkg-architecture variable of the build machine, or of the architecture ARCH."""
    return output(["dpkg-architecture", *(["-a", arch] if arch else []), "-q", name]).strip()


def elf_machine(deb, path):
    """The e_machine of the ELF file PATH in the package DEB."""
    header = subprocess.run(f"dpkg-deb --fsys-tarfile {deb} | tar -xOf - ./{path} | head -c 20",
                            shell=True, check=True, capture_output=True).stdout
    if header[:4] != b"\x7fELF":
        return None
    return int.from_bytes(header[18:20], "little" if header[5] == 1 else "big")


def expected_files(app_id, sizes, retroarch_config, multiarch):
    game = ["usr/games/vortelan",
            "usr/libexec/vortelan/vortelan-desktop",
            f"usr/share/applications/{app_id}.desktop",
            f"usr/share/metainfo/{app_id}.metainfo.xml",
            "usr/share/man/man6/vortelan.6.gz",
            f"usr/share/icons/hicolor/scalable/apps/{app_id}.svg",
            "usr/share/doc/vortelan/copyright",
            "usr/share/doc/vortelan/changelog.gz"]
    game += [f"usr/share/icons/hicolor/{s}x{s}/apps/{app_id}.png" for s in sizes]
    # The RetroArch of the packages' architecture looks in its own multiarch folder.
    core = retroarch_folder(retroarch_config, "libretro_directory").replace(
        architecture("DEB_HOST_MULTIARCH"), multiarch)
    info = retroarch_folder(retroarch_config, "libretro_info_path")
    libretro = [f"{core}/vortelan_libretro.so", f"{info}/vortelan_libretro.info",
                "usr/share/doc/vortelan-libretro/copyright",
                "usr/share/doc/vortelan-libretro/changelog.gz",
                "usr/share/lintian/overrides/vortelan-libretro"]
    return {"vortelan": sorted(game), "vortelan-libretro": sorted(libretro)}


def installed(package):
    status = subprocess.run(["dpkg-query", "-W", "-f", "${Status}", package],
                            capture_output=True, text=True).stdout
    return status.endswith(" installed")


def tree(folders):
    """Every path under FOLDERS that names the game or its core, but for the caches that the
    system's triggers keep (other packages may come and go meanwhile)."""
    paths = set()
    for folder in folders:
        for root, dirs, files in os.walk(folder):
            for name in dirs + files:
                path = os.path.join(root, name)
                if re.search(r"vortelan|libretro", path) and not name.endswith(".cache"):
                    paths.add(path)
    return paths


def install_play_and_purge(debs, script, faults):
    watched = [f for f in ["/usr", "/etc", "/var/games", "/var/lib/dpkg/info"]
               if os.path.isdir(f)]
    before = tree(watched)
    # What the packages hold, and which of it the system had already (the shared folders).
    held = {"/" + line.split()[-1][2:].rstrip("/")
            for deb in debs for line in output(["dpkg-deb", "-c", deb]).splitlines()}
    held -= {"/", "/."}
    had = {path for path in held if os.path.lexists(path)}
    run(APT + ["install", "--no-install-recommends"] + [f"./{d.name}" for d in debs],
        cwd=debs[0].parent)
    try:
        for package in PACKAGES:
            if not installed(package):
                faults.append(f"{package} is not installed after apt-get install")
        with tempfile.TemporaryDirectory() as scratch:
            shots = Path(scratch) / "shots"
            run(["/usr/games/vortelan", "--headless", script, "--shots", shots])
            if not list(shots.glob("*.png")):
                faults.append("the installed program took no screenshot of its script")
        # The installed program finds its window part where the package put it.
        usage = subprocess.run(["/usr/games/vortelan", "--help"], capture_output=True, text=True)
        if usage.returncode != 0 or not usage.stdout.startswith("Usage: vortelan [OPTION]"):
            faults.append(f"the installed program did not start its window part: {usage}")
    finally:
        run(APT + ["purge"] + PACKAGES)
    for package in PACKAGES:
        known = subprocess.run(["dpkg-query", "-W", "-f", "${db:Status-Abbrev}", package],
                               capture_output=True, text=True)
        if known.returncode == 0 and known.stdout.strip() not in ("un", "pn"):
            faults.append(f"{package} is still known to dpkg after its purge: {known.stdout}")
    left = sorted(tree(watched) - before)
    if left:
        faults.append("left behind after the purge:\n  " + "\n  ".join(left))
    for path in sorted(held - had):
        if os.path.lexists(path):
            faults.append(f"left behind after the purge: {path}")


def main():
    arguments = sys.argv[1:]
    arch = None
    if arguments[:1] == ["--arch"]:
        arch, arguments = arguments[1], arguments[2:]
    source, out, script, app_id, retroarch_config = (Path(a) for a in arguments[:5])
    sizes = [int(s) for s in arguments[5:]]
    app_id = str(app_id)
    native = architecture("DEB_HOST_ARCH")
    arch = arch or native
    multiarch = architecture("DEB_HOST_MULTIARCH", arch)
    faults = []

    run([source / "scripts/make-debian-packages.sh", out] + ([arch] if arch != native else []))
    debs = {re.sub(r"_.*", "", d.name): d for d in out.glob("*.deb")}
    wanted = PACKAGES + [f"{p}-dbgsym" for p in PACKAGES]
    if sorted(debs) != sorted(wanted):
        faults.append(f"built {sorted(debs)}, not {sorted(wanted)}")

    expected = expected_files(app_id, sizes, retroarch_config, multiarch)
    for package, files in expected.items():
        if package in debs and files_of(debs[package]) != files:
            faults.append(f"{package} holds {files_of(debs[package])},\n  not {files}")
    for package in PACKAGES:
        if package not in debs:
            continue
        fields = output(["dpkg-deb", "-f", debs[package], "Architecture", "Depends"])
        print(f"{debs[package].name}:\n{fields}")
        if f"Architecture: {arch}\n" not in fields:
            faults.append(f"{package} is not for {arch}: {fields}")
        if re.search(r"[a-z0-9][a-z0-9.+-]+:[a-z]", fields.partition("Depends:")[2]):
            faults.append(f"{package} depends on another architecture's package: {fields}")
        programs = [f for f in expected[package] if f.startswith(("usr/games/", "usr/libexec/"))
                    or f.endswith(".so")]
        for program in programs:
            machine = elf_machine(debs[package], program)
            if machine != ELF_MACHINES.get(arch):
                faults.append(f"{program} in {package} is for ELF machine {machine}, not "
                              f"{arch}'s {ELF_MACHINES.get(arch)}")
    if "vortelan" in debs and "libsdl2-2.0-0" not in output(
            ["dpkg-deb", "-f", debs["vortelan"], "Depends"]):
        faults.append("the game does not depend on SDL 2")
    for package in PACKAGES:
        symbols = f"{package}-dbgsym"
        if symbols in debs and not any(f.endswith(".debug") for f in files_of(debs[symbols])):
            faults.append(f"{symbols} holds no debugging symbols")

    # Each package on its own as well as the upload as a whole: lintian reports some tags of
    # a package only when it looks at the package alone.
    for target in sorted(out.glob("*.deb")) + sorted(out.glob("*.changes")):
        linted = subprocess.run(["lintian", "--pedantic", "--info", "--display-experimental",
                                 "--show-overrides", "--fail-on",
                                 "error,warning,info,pedantic,experimental", target],
                                capture_output=True, text=True)
        print(f"lintian {target.name}:", linted.stdout, linted.stderr, sep="\n")
        if linted.returncode != 0:
            faults.append(f"lintian finds tags in {target.name} that debian/*.lintian-overrides "
                          "does not explain")

    if arch != native:
        print(f"packages for {arch}: not installed on this {native} machine")
    elif os.geteuid() != 0:
        print("not root: the packages are not installed and purged here")
    elif any(installed(p) for p in PACKAGES):
        print("a vortelan package is installed already: the install test leaves it be")
    elif not faults:
        install_play_and_purge([debs[p] for p in PACKAGES], script, faults)

    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
