#!/usr/bin/env python3
"""The notices program on small link maps and copyright files of its own: what it takes from a
map, how it names each input, the licence paragraph it picks by name, how it folds its lines, and
the notices it writes or the error that stops it."""

import importlib.util
import os
import tempfile
import textwrap
import unittest

found = importlib.util.spec_from_file_location(
    "notices", os.path.join(os.path.dirname(os.path.abspath(__file__)), "notices.py")
)
notices = importlib.util.module_from_spec(found)
found.loader.exec_module(notices)

# A map as GNU ld writes one, cut down: archive members, a note that names no member, the
# sections after them, objects and shared libraries loaded by path, and the output.
MAP = """\
Archive member included to satisfy reference by file (symbol)

tool/libdiagnostics.a(unity_0_cxx.cxx.obj)
                              tool/CMakeFiles/DiagnosticApp.dir/main.cpp.obj (main)
DEPS/lib/libfoo.a(foo.o)      tool/libdiagnostics.a(unity_0_cxx.cxx.obj) (foo_open)
/usr/lib/x86_64-linux-gnu/libz.a(inflate.o)
                              DEPS/lib/libfoo.a(foo.o) (inflate)
resolved IFUNC symbol memcpy in /usr/lib/x86_64-linux-gnu/libc.a
/usr/lib/x86_64-linux-gnu/libz.a(crc32.o)
                              DEPS/lib/libfoo.a(foo.o) (crc32)

Discarded input sections

 .text          0x0000000000000000        0x0 other/libnot-a-member.a(x.o)
other/libafter.a(x.o)

Memory Configuration

LOAD /usr/lib/x86_64-linux-gnu/crt1.o
LOAD tool/CMakeFiles/DiagnosticApp.dir/main.cpp.obj
LOAD tool/libdiagnostics.a
LOAD /usr/lib/x86_64-linux-gnu/libnettle.so
LOAD /lib/x86_64-linux-gnu/libc.so.6
LOAD /usr/lib/x86_64-linux-gnu/libfoo.so.1.2.3
OUTPUT(tool/DiagnosticApp.exe pei-x86-64)
"""

COPYRIGHT_ROW = "deps:archive-source/foo/debian/copyright"
COPYRIGHT = """\
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: foo

Files: *
Copyright: 2020 Foo's Authors
License: GPL-2+

License: GPL-2
 The second version only.

License: GPL-2+
 The second version or any later one.
 .
 See /usr/share/common-licenses/GPL-2 for its text.

License: BSL-1x0
 Not the Boost licence.

License: BSL-1.0
 Boost Software License - Version 1.0
"""

CHANGELOG = """\
foo (1:1.2.3-4+deb12u1) bookworm-security; urgency=medium

  * A fix.

 -- Someone <someone@example.org>  Mon, 01 Jan 2024 00:00:00 +0000
"""

TABLE = """\
# comment rows and blank rows are skipped

built:tool/libdiagnostics.a\t-\t-
deps:lib/libfoo.a\tfoo {version} (the foo library)\tdeps:archive-source/foo/debian/copyright#GPL-2+\t\
Built from foo {version}'s sources for this exe, which is a long enough note to be folded in two lines.
package:zlib1g-dev\tzlib\t-
package:libc6-dev\tglibc start-up files\t-
"""


class Fixture(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.top = self.scratch.name
        self.build = os.path.join(self.top, "build")
        self.deps = os.path.join(self.top, "deps")
        os.makedirs(os.path.join(self.deps, "archive-source", "foo", "debian"))
        os.makedirs(self.build)
        self.write("build/CMakeCache.txt", f"OTHER:PATH=/x\nDIAGNOSTICAPP_DEPS:PATH={self.deps}\n")
        self.write("deps/archive-source/foo/debian/copyright", COPYRIGHT)
        self.write("deps/archive-source/foo/debian/changelog", CHANGELOG)
        self.write("notices.tsv", TABLE)

    def tearDown(self):
        self.scratch.cleanup()

    def write(self, name, text):
        path = os.path.join(self.top, name)
        with open(path, "w", encoding="utf-8") as file:
            file.write(text)
        return path

    def map_file(self, text=MAP):
        # The archives without members (LOAD lines of .so files) need no shared-library step here.
        text = "\n".join(line for line in text.split("\n") if ".so" not in line)
        return self.write("build/DiagnosticApp.map", text.replace("DEPS", self.deps))


class LinkInputs(Fixture):
    def test_archives_of_members_and_objects_loaded_by_path(self):
        inputs, shared = notices.link_inputs(MAP)
        self.assertEqual(
            inputs,
            [
                "/usr/lib/x86_64-linux-gnu/crt1.o",
                "/usr/lib/x86_64-linux-gnu/libz.a",
                "DEPS/lib/libfoo.a",
                "tool/CMakeFiles/DiagnosticApp.dir/main.cpp.obj",
                "tool/libdiagnostics.a",
            ],
        )
        self.assertEqual(
            shared,
            [
                "/lib/x86_64-linux-gnu/libc.so.6",
                "/usr/lib/x86_64-linux-gnu/libfoo.so.1.2.3",
                "/usr/lib/x86_64-linux-gnu/libnettle.so",
            ],
        )

    def test_keys_by_place_and_package(self):
        prefix = os.path.join(self.top, "g3log")
        cases = [
            ("tool/libdiagnostics.a", "built:tool/libdiagnostics.a"),
            ("tool/CMakeFiles/DiagnosticApp.dir/main.cpp.obj", None),
            (os.path.join(self.build, "common", "libx.a"), "built:common/libx.a"),
            (os.path.join(self.deps, "lib", "libfoo.a"), "deps:lib/libfoo.a"),
            # Written through the build folder, but outside it.
            ("../deps/lib/../lib/libfoo.a", "deps:lib/libfoo.a"),
            (os.path.join(prefix, "lib", "libg3log.a"), "installed:libg3log.a"),
            ("/usr/lib/x86_64-linux-gnu/libz.a", "package:zlib1g-dev"),
            ("/opt/elsewhere/libbar.a", "unknown:/opt/elsewhere/libbar.a"),
        ]
        for path, key in cases:
            with self.subTest(path=path):
                self.assertEqual(notices.key_of(path, self.build, self.deps, prefix), key)


class LicenceText(Fixture):
    def test_paragraph_found_by_its_name_not_as_a_pattern(self):
        cases = [
            ("GPL-2+", " The second version or any later one."),
            ("GPL-2", " The second version only."),
            ("BSL-1.0", " Boost Software License - Version 1.0"),
            ("BSL-1x0", " Not the Boost licence."),
        ]
        for name, first_line in cases:
            with self.subTest(name=name):
                text = notices.licence_text(f"{COPYRIGHT_ROW}#{name}", self.deps)
                self.assertEqual(text.split("\n")[:2], [f"License: {name}", first_line])
        self.assertEqual(
            notices.licence_text("deps:archive-source/foo/debian/copyright#GPL-2+", self.deps),
            "License: GPL-2+\n The second version or any later one.\n .\n"
            " See /usr/share/common-licenses/GPL-2 for its text.\n",
        )

    def test_a_whole_file_as_it_is(self):
        changelog = "deps:archive-source/foo/debian/changelog"
        self.assertEqual(notices.licence_text(changelog, self.deps), CHANGELOG)

    def test_missing_paragraph_or_file_named(self):
        cases = [
            ("deps:archive-source/foo/debian/copyright#GPL-3", 'no paragraph "License: GPL-3" in'),
            ("deps:archive-source/foo/debian/copyright#GPL", 'no paragraph "License: GPL" in'),
            (
                "deps:archive-source/foo/debian/absent#GPL-2",
                f"licence text {self.deps}/archive-source/foo/debian/absent is missing",
            ),
        ]
        for text, message in cases:
            with self.subTest(text=text), self.assertRaises(notices.NoticeError) as raised:
                notices.licence_text(text, self.deps)
            self.assertIn(message, str(raised.exception))


class Lines(unittest.TestCase):
    def test_folded_after_the_last_blank(self):
        # As coreutils' `fold -s -w 10 | sed "s/ *$//"` cuts them.
        cases = [
            ("short", ["short"]),
            ("exactly 10", ["exactly 10"]),
            ("aaaa bbbb cccc", ["aaaa bbbb", "cccc"]),
            ("aaaa bbbbbb cc", ["aaaa", "bbbbbb cc"]),
            ("abcdefghijklmno", ["abcdefghij", "klmno"]),
            ("  1. aaaaa bbbbb", ["  1.", "aaaaa", "bbbbb"]),
        ]
        for text, lines in cases:
            with self.subTest(text=text):
                self.assertEqual(notices.folded(text, 10), lines)

    def test_newest_symbol_version_of_each_library(self):
        versions = textwrap.dedent("""\
            Version needs section '.gnu.version_r' contains 2 entries:
             Addr: 0x0000000000000718  Offset: 0x000718  Link: 7 (.dynstr)
              000000: Version: 1  File: libnettle.so.8  Cnt: 1
              0x0010:   Name: NETTLE_8  Flags: none  Version: 5
              0x0020: Version: 1  File: libc.so.6  Cnt: 3
              0x0030:   Name: GLIBC_2.4  Flags: none  Version: 4
              0x0040:   Name: GLIBC_2.34  Flags: none  Version: 3
              0x0050:   Name: GLIBC_2.2.5  Flags: none  Version: 2
            """)
        self.assertEqual(
            notices.newest_versions(versions),
            {"libnettle.so.8": "NETTLE_8", "libc.so.6": "GLIBC_2.34"},
        )


class Notices(Fixture):
    def test_sections_of_the_link(self):
        table = os.path.join(self.top, "notices.tsv")
        text = notices.notices(self.map_file(), self.build, "", table)
        # The project's own archive needs no section; each of the others has one, in the table's
        # order, with its files, its package or source package, and its licence text.
        self.assertTrue(
            text.startswith(
                "Third-party software in DiagnosticApp.exe\n\n"
                "DiagnosticApp.exe is linked statically with the following third-party software;\n"
                "nothing else in it comes from a third party:\n\n"
                "  1. foo 1.2.3 (the foo library)\n"
                "  2. zlib\n"
                "  3. glibc start-up files\n\n"
            ),
            text[:400],
        )
        self.assertNotIn("libdiagnostics.a", text)
        rule = "=" * 72
        self.assertIn(
            f"\n{rule}\n1. foo 1.2.3 (the foo library)\n"
            "   Linked from: libfoo.a\n"
            "   Debian source package: foo 1:1.2.3-4+deb12u1\n"
            '   Copyright and licence: the paragraph "License: GPL-2+" of Debian\'s debian/copyright'
            " of the foo source package\n"
            "   Built from foo 1.2.3's sources for this exe, which is a long enough\n"
            "   note to be folded in two lines.\n"
            f"{rule}\n\nLicense: GPL-2+\n The second version or any later one.\n",
            text,
        )
        zlib = f"\n{rule}\n2. zlib\n   Linked from: libz.a\n   Debian packages: zlib1g-dev "
        self.assertIn(zlib, text)
        # The licence the paragraph refers to follows at the end, in full.
        with open("/usr/share/common-licenses/GPL-2", encoding="utf-8") as gpl:
            heading = "GPL-2, referred to above as /usr/share/common-licenses/GPL-2\n"
            self.assertTrue(text.endswith(heading + "-" * 72 + "\n\n" + gpl.read()))

    def test_inputs_without_a_row_stop_it_each_named(self):
        extra = (
            "/opt/elsewhere/libbar.a(bar.o)\n                              x (bar)\n"
            "common/libnew.a(new.o)\n                              x (new)\n"
        )
        map_path = self.map_file(MAP.replace("resolved IFUNC", extra + "resolved IFUNC"))
        with self.assertRaises(notices.NoticeError) as raised:
            notices.notices(map_path, self.build, "", os.path.join(self.top, "notices.tsv"))
        self.assertEqual(
            str(raised.exception).split("\n")[1:],
            [
                "  built:common/libnew.a (common/libnew.a)",
                "  unknown:/opt/elsewhere/libbar.a (/opt/elsewhere/libbar.a)",
            ],
        )

    def test_stopped_with_the_reason(self):
        table_path = os.path.join(self.top, "notices.tsv")
        no_zlib_row = TABLE.replace("package:zlib1g-dev", "package:zlib")
        cases = [
            ("empty map", "", TABLE, "no link map at"),
            ("not a map", "OUTPUT(x.exe pei-x86-64)\n", TABLE, "is not a link map"),
            ("no output", MAP.replace("OUTPUT(", "NOT("), TABLE, "names no output file"),
            ("no row", MAP, no_zlib_row, "package:zlib1g-dev (/usr/lib/x86_64-linux-gnu/libz.a)"),
        ]
        for what, text, table, message in cases:
            with self.subTest(what=what):
                self.write("notices.tsv", table)
                with self.assertRaises(notices.NoticeError) as raised:
                    notices.notices(self.map_file(text), self.build, "", table_path)
                self.assertIn(message, str(raised.exception))

    def test_written_only_when_made(self):
        # The program beside its table, as the release runs it.
        with open(found.origin, encoding="utf-8") as source:
            program = self.write("notices.py", source.read())
        copy_found = importlib.util.spec_from_file_location("notices_copy", program)
        copy = importlib.util.module_from_spec(copy_found)
        copy_found.loader.exec_module(copy)
        output = os.path.join(self.top, "notices.txt")
        self.assertEqual(copy.main([self.map_file(), self.build, output]), 0)
        with open(output, encoding="utf-8") as written:
            opening = "Third-party software in DiagnosticApp.exe\n"
            self.assertTrue(written.read().startswith(opening))
        os.remove(output)
        self.assertEqual(copy.main([self.map_file(""), self.build, output]), 1)
        self.assertFalse(os.path.exists(output))
        self.assertFalse(os.path.exists(output + ".new"))


if __name__ == "__main__":
    unittest.main()
