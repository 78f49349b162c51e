#!/usr/bin/env python3
"""Writes the third-party notices of a program from its link map (ld's -Map).

Every archive that the link took a member from and every object it loaded from outside the build
is looked up in notices.tsv (beside this program): by the Debian package that ships it, by its
place in the build, or by its place among the dependencies that scripts/setup.sh built (the
build's DIAGNOSTICAPP_DEPS). Then, for each component, the files it was linked from and its
licence text, and last every licence text under /usr/share/common-licenses that those texts refer
to (the user's Windows has no such folder). Anything in the link without a row, or a text that is
missing, stops it with the file named, and OUTPUT is not written: a newly linked library needs its
notice before the program ships. Shared libraries that the link loaded are not in the program and
need no row: the opening names those it needs at run time, each with the newest symbol version it
takes from it and the Debian package that holds it.

Usage: notices.py MAP BUILD_DIR OUTPUT [G3LOG_PREFIX]
  G3LOG_PREFIX: where the installed g3log of the build lives; its archives are installed:FILE.
"""

import os
import re
import subprocess
import sys
from dataclasses import dataclass, field

RULE = "=" * 72
LINE = "-" * 72
COMMON_LICENCES = "/usr/share/common-licenses/"


class NoticeError(Exception):
    """Why no notices can be written."""


@dataclass
class Row:
    key: str
    component: str  # "-": the project's own code
    text: str  # FILE, FILE#NAME or "-"
    note: str = "-"


@dataclass
class Component:
    files: set = field(default_factory=set)
    packages: list = field(default_factory=list)  # "NAME VERSION", in the order first linked
    version: str = ""  # the upstream version of its package

    def named(self, text):
        """TEXT with {version} as the component's version, so that a heading cannot name
        another release than the one linked."""
        return text.replace("{version}", self.version)


def read_table(path):
    """The rows of notices.tsv, in its order: KEY, COMPONENT, TEXT and an optional NOTE."""
    rows = []
    with open(path, encoding="utf-8") as table:
        for line in table:
            fields = re.split(r"\t+", line.rstrip("\n").strip("\t"), maxsplit=3)
            if not fields[0] or fields[0].startswith("#"):
                continue
            if len(fields) < 3:
                raise NoticeError(f"{path}: a row needs a key, a component and a text: {line!r}")
            rows.append(Row(*fields))
    return rows


def link_inputs(map_text):
    """The map's inputs: (archives and objects of the program, shared libraries loaded).

    Archives are those that gave a member (the map's first section, whose other lines, such as
    GNU ld's notes on IFUNC symbols, name none); objects are loaded by path (LOAD lines).
    """
    inputs, shared = set(), set()
    members = False
    for line in map_text.splitlines():
        if line.startswith("Archive member included"):
            members = True
            continue
        if members and re.match(
            r"Allocating common symbols|Discarded input sections|Memory Configuration", line
        ):
            members = False
        archive = re.match(r"[^ \t]+\.a\(", line) if members else None
        if archive:
            inputs.add(archive.group()[:-1])
        if line.startswith("LOAD "):
            path = line[len("LOAD ") :]
            if re.search(r"\.so(\.[0-9]+)*$", path):
                shared.add(path)
            elif not path.endswith(".a"):
                inputs.add(path)
    return sorted(inputs), sorted(shared)


def run(*command):
    """The command's standard output, or None when it fails."""
    done = subprocess.run(command, capture_output=True, text=True, check=False)
    return done.stdout if done.returncode == 0 else None


def package_of(path):
    """The Debian package that holds the file, as written (which dpkg may know through a link
    such as /lib), or else resolved; None when none does."""
    for candidate in (path, os.path.realpath(path)):
        owner = run("dpkg-query", "-S", candidate)
        if owner:
            return owner.split(":", 1)[0].split(",", 1)[0]
    return None


def upstream(version):
    """A Debian version without its epoch and revision."""
    return version.split(":", 1)[-1].rsplit("-", 1)[0]


def key_of(path, build, deps, g3log_prefix):
    """The row key of one input, or None for the build's own objects."""
    absolute = os.path.normpath(os.path.join(build, path))
    if absolute.startswith(build + "/"):
        return "built:" + absolute[len(build) + 1 :] if absolute.endswith(".a") else None
    if absolute.startswith(deps + "/"):
        return "deps:" + absolute[len(deps) + 1 :]
    if g3log_prefix and absolute.startswith(g3log_prefix + "/"):
        return "installed:" + os.path.basename(absolute)
    package = package_of(absolute)
    return "package:" + package if package else "unknown:" + absolute


def licence_file(text, deps):
    name = text.split("#", 1)[0]
    return deps + "/" + name[len("deps:") :] if name.startswith("deps:") else name


def licence_text(text, deps):
    """The text a row names: a whole file, or its paragraphs headed "License: NAME"."""
    path = licence_file(text, deps)
    try:
        with open(path, encoding="utf-8", errors="surrogateescape") as source:
            content = source.read()
    except OSError:
        raise NoticeError(f"licence text {path} is missing (is its package installed?)") from None
    if "#" not in text:
        return content
    heading = "License: " + text.split("#", 1)[1]
    paragraphs = [
        paragraph
        for paragraph in re.split(r"\n\n+", content.strip("\n"))
        if paragraph.split("\n", 1)[0] == heading and "\n" in paragraph
    ]
    if not paragraphs:
        raise NoticeError(f'no paragraph "{heading}" in {path}')
    return "".join(paragraph + "\n" for paragraph in paragraphs)


def text_source(text):
    """Where a row's licence text comes from, in words."""
    path = text.split("#", 1)[0]
    if path.startswith("deps:") and path.endswith("/debian/copyright"):
        tree = path[len("deps:") : -len("/debian/copyright")]
        path = f"debian/copyright of the {tree.rsplit('/', 1)[-1]} source package"
    if "#" in text:
        return f'the paragraph "License: {text.split("#", 1)[1]}" of Debian\'s {path}'
    return f"Debian's {path}, in full"


def folded(text, width):
    """One line cut into lines of at most WIDTH characters after their last blank, as
    `fold -s` cuts it, without the blanks that then end a line."""
    lines = []
    while len(text) > width:
        blank = text.rfind(" ", 0, width)
        cut = blank + 1 if blank >= 0 else width
        lines.append(text[:cut].rstrip(" "))
        text = text[cut:]
    lines.append(text.rstrip(" "))
    return lines


def newest_versions(versions):
    """For each library in `readelf -V`'s needed versions, the newest version named."""
    newest, library = {}, None
    for line in versions.splitlines():
        words = line.split()
        if "File:" in words[:-1]:
            library = words[words.index("File:") + 1]
        elif "Name:" in words[:-1] and library:
            name = words[words.index("Name:") + 1]
            parts = re.findall(r"(\D*)(\d*)", name)
            natural = [(text, int(number or -1)) for text, number in parts]
            if library not in newest or natural > newest[library][0]:
                newest[library] = (natural, name)
    return {library: name for library, (_, name) in newest.items()}


def shared_needs(program, shared, build):
    """The shared libraries the program needs at run time, in the order of its dynamic section:
    (SONAME, the newest symbol version it takes from it or "-", the package of the file that
    the link loaded for it)."""
    dynamic = run("readelf", "-dW", program)
    versions = run("readelf", "-VW", program)
    if dynamic is None or versions is None:
        raise NoticeError(f"cannot read the dynamic section of {program} (is binutils installed?)")
    loaded = {}
    for path in shared:
        path = os.path.join(build, path)
        own = run("readelf", "-dW", path) or ""
        soname = re.search(r"\(SONAME\) *Library soname: \[(.*)\]$", own, re.M)
        if soname:  # a linker script such as libc.so has none
            loaded[soname.group(1)] = path
    newest = newest_versions(versions)
    needs = []
    for soname in re.findall(r"\(NEEDED\) *Shared library: \[(.*)\]$", dynamic, re.M):
        if soname not in loaded:
            raise NoticeError(
                f"{os.path.basename(program)} needs {soname}, which the link map does not load"
            )
        written = loaded[soname]
        if not os.path.exists(written):
            raise NoticeError(f"{written} is missing")
        # The file itself, not the development package's link to it (libnettle.so).
        file = os.path.basename(os.path.realpath(written))
        package = package_of(os.path.join(os.path.dirname(written), file))
        if not package:
            raise NoticeError(f"no Debian package holds {written} ({soname})")
        needs.append((soname, newest.get(soname, "-"), package))
    return needs


def referenced_licences(body):
    """Each licence text under /usr/share/common-licenses that BODY names, in the order of first
    mention: {the file it resolves to: [the names that lead to it]}."""
    targets = {}
    named = re.findall(re.escape(COMMON_LICENCES) + r"[A-Za-z0-9.+_-]*[A-Za-z0-9+_-]", body)
    for name in dict.fromkeys(named):
        try:
            target = os.path.realpath(name, strict=True)
        except OSError:
            missing = f"licence text {name} is missing (is base-files installed?)"
            raise NoticeError(missing) from None
        targets.setdefault(target, []).append(name)
    return targets


def read_link(map_path, build):
    """The map's text, the program it names and the build's DIAGNOSTICAPP_DEPS."""
    try:
        with open(map_path, encoding="utf-8", errors="surrogateescape") as source:
            map_text = source.read()
    except OSError:
        map_text = ""
    if not map_text:
        raise NoticeError(f"no link map at {map_path}")
    if not re.search(r"^Archive member included", map_text, re.M):
        raise NoticeError(f"{map_path} is not a link map (no archive members)")
    outputs = re.findall(r"^OUTPUT\((.*) [^ ]*\)$", map_text, re.M)
    if not outputs:
        raise NoticeError(f"{map_path} names no output file")
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as cache:
            deps = re.findall(r"^DIAGNOSTICAPP_DEPS:PATH=(.+)$", cache.read(), re.M)
    except OSError:
        deps = []
    if not deps:
        raise NoticeError(f"no DIAGNOSTICAPP_DEPS in {build}/CMakeCache.txt")
    return map_text, outputs[-1], deps[0]


def linked(inputs, table_path, where):
    """The components the inputs come from, and for each the first of its rows in the table.
    WHERE: (build, deps, g3log_prefix)."""
    rows = read_table(table_path)
    row_of = {row.key: row for row in rows}
    components, seen, missing = {}, set(), []
    for path in inputs:
        key = key_of(path, *where)
        if key is None:
            continue
        if key not in row_of:
            missing.append(f"{key} ({path})")
            continue
        row = row_of[key]
        if row.component == "-":
            continue
        seen.add(key)
        component = components.setdefault(row.component, Component())
        component.files.add(os.path.basename(path))
        if key.startswith("package:"):
            package = key[len("package:") :]
            version = run("dpkg-query", "-W", "-f=${Version}", package)
            if not version:
                raise NoticeError(f"no version of {package}")
            if f"{package} {version}" not in component.packages:
                component.packages.append(f"{package} {version}")
            component.version = upstream(version)
        elif key.startswith("deps:") and not component.packages and re.fullmatch(
            r"deps:.*/debian/copyright", row.text.split("#", 1)[0]
        ):
            # Built from a Debian source package: its version is in the changelog beside the
            # copyright.
            changelog = licence_file(row.text, where[1])[: -len("copyright")] + "changelog"
            fields = [
                run("dpkg-parsechangelog", "-l", changelog, "-S", name)
                for name in ("Source", "Version")
            ]
            if None in fields:
                tree = os.path.dirname(os.path.dirname(changelog))
                raise NoticeError(f"no Debian changelog in {tree}")
            source, version = (field.strip() for field in fields)
            component.packages.append(f"{source} {version}")
            component.version = upstream(version)
    if missing:
        raise NoticeError(
            f"linked into the exe, but with no row in {table_path}:\n"
            + "\n".join("  " + entry for entry in sorted(missing))
        )
    sections = []
    for row in rows:
        if row.key in seen and all(row.component != other.component for other in sections):
            sections.append(row)
    return components, sections


def section(number, row, component, deps):
    """One component's section: its heading, where it came from, and its licence text."""
    lines = ["", RULE, f"{number}. {component.named(row.component)}"]
    lines.append("   Linked from: " + " ".join(sorted(component.files)))
    if row.key.startswith("deps:"):
        if component.packages:
            lines.append("   Debian source package: " + component.packages[0])
    elif component.packages:
        lines.append("   Debian packages: " + ", ".join(sorted(component.packages)))
    if row.text != "-":
        lines.append("   Copyright and licence: " + text_source(row.text))
    if row.note != "-":
        lines += ["   " + line for line in folded(component.named(row.note), 69)]
    lines.append(RULE)
    text = "\n".join(lines) + "\n"
    return text if row.text == "-" else text + "\n" + licence_text(row.text, deps)


def opening(exe, headings, needs, licences):
    """What the notices begin with: the components, the shared libraries needed at run time,
    and what the sections hold."""
    lines = [f"Third-party software in {exe}", ""]
    lines += [f"{exe} is linked statically with the following third-party software;"]
    lines += ["nothing else in it comes from a third party:", ""]
    for number, heading in enumerate(headings, 1):
        for line in folded(f"  {number}. {heading}", 72):
            lines.append(line if line[:1] in ("", " ") else "     " + line)
    lines.append("")
    if needs:
        lines += folded(
            f"At run time {exe} also needs these shared libraries of the system, which are not "
            "part of it and do not come with it (each with the newest symbol version it needs, "
            "and the Debian package that has it):",
            78,
        )
        lines.append("")
        for soname, newest, package in needs:
            since = "" if newest == "-" else f", version {newest} or newer"
            lines.append(f"  {soname}{since} (Debian's {package})")
        lines.append("")
    lines += folded(
        "Each section below names the library files that the exe was linked from and the "
        "Debian packages that ship them (or the Debian source package they were built from), "
        "then gives the package's copyright file as Debian ships it (in full, or only the "
        "licence that applies, as the section says). A Debian copyright file covers a whole "
        "source package, with its compilers, tools and documentation, so most of what it lists "
        f'is not in {exe}: only the library files named under "Linked from" are.',
        78,
    )
    if licences:
        lines += [
            "",
            "These files refer to licence texts by their place on a Debian system,",
            f"{COMMON_LICENCES}NAME, which does not exist on Windows: each text",
            "they refer to follows at the end of this file, under that name.",
        ]
    return "\n".join(lines) + "\n"


def appendix(licences):
    """Each licence text referred to, in full, under the names that lead to it."""
    if not licences:
        return ""
    text = f"\n{RULE}\nLicence texts referred to above, as Debian ships them in "
    text += f"{COMMON_LICENCES.rstrip('/')}\n{RULE}\n"
    for target, names in licences.items():
        title = os.path.basename(target)
        text += f"\n{LINE}\n{title}, referred to above as {' and '.join(names)}\n"
        for name in names:
            if os.path.basename(name) != title:
                text += f"({name} is a link to {title})\n"
        with open(target, encoding="utf-8", errors="surrogateescape") as licence:
            text += f"{LINE}\n\n" + licence.read()
    return text


def notices(map_path, build, g3log_prefix, table_path):
    """The notices of the program that MAP links, as text."""
    map_text, program, deps = read_link(map_path, build)
    inputs, shared = link_inputs(map_text)
    components, sections = linked(inputs, table_path, (build, deps, g3log_prefix))
    body = "".join(
        section(number, row, components[row.component], deps)
        for number, row in enumerate(sections, 1)
    )
    licences = referenced_licences(body)
    headings = [components[row.component].named(row.component) for row in sections]
    needs = shared_needs(os.path.join(build, program), shared, build) if shared else []
    return opening(os.path.basename(program), headings, needs, licences) + body + appendix(licences)


def main(arguments):
    if len(arguments) not in (3, 4):
        print("usage: notices.py MAP BUILD_DIR OUTPUT [G3LOG_PREFIX]", file=sys.stderr)
        return 2
    map_path, build, output = arguments[:3]
    g3log_prefix = os.path.abspath(arguments[3]) if len(arguments) == 4 else ""
    table = os.path.join(os.path.dirname(os.path.abspath(__file__)), "notices.tsv")
    try:
        text = notices(map_path, os.path.abspath(build), g3log_prefix, table)
    except NoticeError as error:
        print(f"notices: {error}", file=sys.stderr)
        return 1
    with open(output + ".new", "w", encoding="utf-8", errors="surrogateescape") as written:
        written.write(text)
    os.replace(output + ".new", output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
