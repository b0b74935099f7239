"""A temporary folder for one test's files."""

import os
import shutil
import stat
import sys
import tempfile


def remove(path):
    """Removes a folder and everything in it, folders a test made unreadable or unwritable
    included."""

    def writable_again(function, failed, _):
        parent = os.path.dirname(failed)
        for place in (parent, failed):
            try:
                os.chmod(place, os.stat(place).st_mode | stat.S_IRWXU)
            except OSError:
                pass
        function(failed)

    shutil.rmtree(path, onerror=writable_again)


class Scratch:
    """A fresh folder under the system's temporary folder, removed with everything in it when
    the block ends, or kept and named on standard error when it ends in a failure, for a look.
        with Scratch("session") as folder: ..."""

    def __init__(self, name):
        self.path = tempfile.mkdtemp(prefix=f"vortelan-{name}-")

    def __enter__(self):
        return self.path

    def __exit__(self, kind, value, _):
        passed = kind is None or (kind is SystemExit and value.code in (None, 0, 77))
        if passed:
            remove(self.path)
        else:
            print(f"The test's files are in {self.path}", file=sys.stderr)
        return False

    def __truediv__(self, name):
        return os.path.join(self.path, name)
