#!/usr/bin/env python3
"""Which of a build's source files clang-tidy reads, in two groups, and how each is compiled.

Writes OUT_DIR/compile_commands.json: one record per source file and way of compiling it. A
unity build compiles its sources in batches (a generated file that includes several); such a
record stands for each source it includes, which is read alone with the batch's command.
Records that compile one file the same way (a source that two targets share) are kept once.

Prints two lines, `code REGEX` and `tests REGEX`, each REGEX matching exactly the files of its
group (or nothing, when the group is empty). The files are those of that database below the
project's folders in TOP. Files of tests (`*_test.cpp`, what a `testing/` folder holds, the
programs in `tests/`) form the second group.

With OTHER_COMPILE_COMMANDS (the compile database of another build whose lint covers its files),
when that file exists, a file that build also compiles is left out unless it compiles
differently here: unless this build's record of what it includes (ninja's; where that is a
unity batch's and names such a header, the compiler's -M for the file alone) names a Windows header
(`windows.h`, `winsock2.h`), a header of the project's own for one system (`*_win32.h`) or the
one portable header that picks a type per system (`handle_kinds.h`: a handle's type), or there
is no such record. The project's portable files branch on no system otherwise, so what differs
between the two builds is the system code they reach.

Usage: clang-tidy-files.py BUILD_DIR TOP OUT_DIR [OTHER_COMPILE_COMMANDS]
"""
import json
import os
import re
import shlex
import subprocess
import sys

PROJECT_FOLDERS = ("tool", "summary", "common", "compat", "tests", "bench", "fuzz")
WINDOWS_HEADERS = re.compile(r"(/windows\.h|/winsock2\.h|_win32\.h|/tavrin/handle_kinds\.h)$",
                             re.IGNORECASE)


BATCHED = "batched"  # not a key of compile databases: dropped before this one is written
UNITY_INCLUDE = re.compile(r'^#include "(.+)"$', re.MULTILINE)


def arguments_of(entry):
    return entry.get("arguments") or shlex.split(entry["command"])


def without_output(arguments):
    """The arguments without "-o OBJECT": what compiles the source, wherever it is put."""
    return [a for i, a in enumerate(arguments)
            if a != "-o" and (i == 0 or arguments[i - 1] != "-o")]


def compiled_files(database):
    """The database's records, a unity batch's record standing for each source it includes."""
    with open(database, encoding="utf-8") as stream:
        entries = json.load(stream)
    expanded = []
    seen = set()
    for entry in entries:
        sources = [entry["file"]]
        if "/Unity/unity_" in entry["file"]:
            with open(entry["file"], encoding="utf-8") as unity:
                sources = UNITY_INCLUDE.findall(unity.read())
        arguments = arguments_of(entry)
        for source in sources:
            command = [source if a == entry["file"] else a for a in arguments]
            key = (source, tuple(without_output(command)))
            if key in seen:
                continue
            seen.add(key)
            expanded.append({"directory": entry["directory"], "file": source,
                             "arguments": command, BATCHED: len(sources) > 1})
    return expanded


def included_by_object(build):
    """ninja's record of each object's inputs: object path -> list of files."""
    listing = subprocess.run(["ninja", "-C", build, "-t", "deps"], check=True,
                             capture_output=True, text=True).stdout
    inputs = {}
    current = None
    for line in listing.splitlines():
        if line and not line[0].isspace():
            current = line.split(":", 1)[0]
            inputs[current] = []
        elif line.strip() and current is not None:
            inputs[current].append(line.strip())
    return inputs


def object_of(entry):
    arguments = arguments_of(entry)
    if "-o" in arguments:
        return arguments[arguments.index("-o") + 1]
    return None


def own_inputs(entry):
    """What the source alone includes, as its compiler lists it (-M); None if it cannot."""
    command = [a for a in without_output(arguments_of(entry)) if a != "-c"]
    listed = subprocess.run(command + ["-M"], cwd=entry["directory"], capture_output=True,
                            text=True, check=False)
    if listed.returncode != 0:
        return None
    return listed.stdout.replace("\\\n", " ").split()[1:]


def reaches_system_code(included):
    return any(WINDOWS_HEADERS.search(path) for path in included)


def compiles_differently(entry, inputs):
    included = inputs.get(object_of(entry))
    if not included:
        return True
    if not reaches_system_code(included) or not entry[BATCHED]:
        return reaches_system_code(included)
    # A batch's record is what any of its sources includes: ask about this one alone.
    included = own_inputs(entry)
    return included is None or reaches_system_code(included)


def project_path(path, top):
    """The path below TOP when it is a source file of the project's folders, else None."""
    relative = os.path.relpath(path, top)
    if relative.split(os.sep)[0] in PROJECT_FOLDERS and relative.endswith(".cpp"):
        return relative
    return None


def is_test(relative):
    parts = relative.split(os.sep)
    return parts[-1].endswith("_test.cpp") or "testing" in parts[:-1] or parts[0] == "tests"


def main():
    build, top, out = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    entries = [e for e in compiled_files(os.path.join(build, "compile_commands.json"))
               if project_path(e["file"], top)]
    if len(sys.argv) > 4 and os.path.exists(sys.argv[4]):
        seen = {e["file"] for e in compiled_files(sys.argv[4])}
        inputs = included_by_object(build)
        entries = [e for e in entries
                   if e["file"] not in seen or compiles_differently(e, inputs)]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "compile_commands.json"), "w", encoding="utf-8") as stream:
        json.dump([{k: v for k, v in e.items() if k != BATCHED} for e in entries], stream,
                  indent=1)
    groups = {"code": [], "tests": []}
    for entry in entries:
        group = "tests" if is_test(project_path(entry["file"], top)) else "code"
        groups[group].append(entry["file"])
    for name, files in groups.items():
        pattern = "|".join(re.escape(f) for f in sorted(set(files))) or "(?!)"
        print(f"{name} ^({pattern})$")


main()
