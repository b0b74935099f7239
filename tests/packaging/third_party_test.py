#!/usr/bin/env python3
"""The THIRD-PARTY maker's reading of link traces and machine-readable copyright files."""
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "packaging/third_party"))
import third_party  # noqa: E402

COPYRIGHT = """Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: toolchain
Files-Excluded:
 docs/*.pdf
 tests/big

Files: *
Copyright: 2020 The Toolchain Authors
License: Expat or NCSA

Files: runtime/threads/*
Copyright: 2021 Thread Authors
License: ZPL-2.1 and BSD-3-clause

Files: headers/d3d/*
Copyright: 2019 Header Authors
License: LGPL-2.1+

Files: runtime/crt/*.c
       tools/*
Copyright: 2022 Runtime Authors
License: public-domain
 The files are in the public domain.

License: Expat
 The Expat text.

License: NCSA
 The NCSA text.

License: ZPL-2.1
 The ZPL text.

License: BSD-3-clause
 The BSD text.

License: LGPL-2.1+
 See /usr/share/common-licenses/LGPL-2.1.
"""


class KeptNotices(unittest.TestCase):
    def kept(self, folders):
        return third_party.kept_notices(COPYRIGHT, folders)

    def test_a_folder_keeps_its_paragraphs_the_default_and_the_licences_they_name(self):
        kept = self.kept(["runtime/threads"])
        for present in ["Upstream-Name: toolchain", "Files: *", "Thread Authors",
                        "The Expat text.", "The NCSA text.", "The ZPL text.", "The BSD text."]:
            self.assertIn(present, kept)
        for absent in ["Files-Excluded", "docs/*.pdf", "Header Authors", "LGPL",
                       "Runtime Authors"]:
            self.assertNotIn(absent, kept)

    def test_a_pattern_below_the_folder_or_among_others_counts(self):
        kept = self.kept(["runtime/crt"])
        self.assertIn("Runtime Authors", kept)
        self.assertIn("The files are in the public domain.", kept)
        self.assertNotIn("Thread Authors", kept)
        self.assertNotIn("The ZPL text.", kept)

    def test_no_folders_or_a_file_of_another_format_is_taken_whole(self):
        self.assertEqual(self.kept(None), COPYRIGHT.strip("\n"))
        plain = "This is the GCC copyright.\n\nGPL-3 and the runtime exception.\n"
        self.assertEqual(third_party.kept_notices(plain, ["libgcc"]), plain.strip("\n"))


class LinkedInputs(unittest.TestCase):
    def test_members_taken_plain_objects_and_not_the_program_s_own_files(self):
        trace = "\n".join([
            "/usr/lib/gcc/x86_64-w64-mingw32/12-posix/../../../../x86_64-w64-mingw32/lib/crt2.o",
            "CMakeFiles/vortelan.dir/objects.a",
            "libvortelan_core.a",
            "/usr/x86_64-w64-mingw32/lib/libkernel32.a",
            "/usr/x86_64-w64-mingw32/lib/libkernel32.a(dywzbs00012.o)",
            "/usr/x86_64-w64-mingw32/lib/libkernel32.a(dywzbs00003.o)",
            "/usr/x86_64-w64-mingw32/lib/libwinspool.a",
            "(/usr/lib/emscripten/libc.a)sin.o",
            "/tmp/emscripten_temp_1/main_0.o",
            "wasm-ld: warning: something else",
        ])
        self.assertEqual(third_party.linked_inputs(trace), {
            "/usr/lib/emscripten/libc.a": ["sin.o"],
            "/usr/x86_64-w64-mingw32/lib/crt2.o": [],
            "/usr/x86_64-w64-mingw32/lib/libkernel32.a": ["dywzbs00003.o", "dywzbs00012.o"],
        })

    def test_each_archive_has_its_sources(self):
        cases = {
            "/usr/x86_64-w64-mingw32/lib/libpthread.a": ["mingw-w64-libraries/winpthreads"],
            "/usr/x86_64-w64-mingw32/lib/libmingwex.a": ["mingw-w64-crt"],
            "/usr/share/emscripten/cache/sysroot/lib/wasm32-emscripten/libc++abi-noexcept.a":
                ["system/lib/libcxxabi"],
            "/usr/share/emscripten/cache/sysroot/lib/wasm32-emscripten/libc++.a":
                ["system/lib/libcxx"],
            "/usr/share/emscripten/cache/sysroot/lib/wasm32-emscripten/libc.a":
                ["system/lib/libc"],
            "/usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++.a": None,
        }
        for path, folders in cases.items():
            with self.subTest(path=path):
                self.assertEqual(third_party.sources_of(path), folders)


if __name__ == "__main__":
    unittest.main()
