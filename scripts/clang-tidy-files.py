#!/usr/bin/env python3
"""Which of a build's source files clang-tidy reads, in four groups, and how each is compiled.

Writes OUT_DIR/compile_commands.json, whose records are of two kinds. A unity build compiles its
sources in batches (a generated file that includes several):
- a batch, read whole as the build compiles it, so that the headers its sources include are read
  and matched once a batch, not once a source;
- one of the product's sources, read alone with its batch's command, once for each way the build
  compiles it: the static analyzer looks only at the file it is given, and a source that
  compiles only inside its batch is found so.
A build without batches has a record per source, which is then both.

Prints four lines, each `GROUP REGEX`, REGEX matching exactly the files of GROUP (or nothing,
when the group is empty). Where every source of a batch is to be read, the batch is read whole:
`code` are such batches that hold any of the product's sources, which are also read alone, in
`alone`; `tests` are the batches of tests alone (`*_test.cpp`, what a `testing/` folder holds,
the programs in `tests/`, the fuzzers and the benchmarks), read whole where any of their sources
is to be read. `every` are the sources of other batches, read alone and on their own.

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


# The record of the batch a source is compiled in, and its sources: not a key of compile
# databases, dropped before this one is written.
BATCH = "batch"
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
                             "arguments": command,
                             BATCH: {"directory": entry["directory"], "file": entry["file"],
                                     "arguments": arguments, "sources": sources}})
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
    if not reaches_system_code(included) or len(entry[BATCH]["sources"]) == 1:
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
    return (parts[-1].endswith("_test.cpp") or "testing" in parts[:-1]
            or parts[0] in ("tests", "fuzz", "bench"))


def lint_records(entries, top):
    """The records to read, each once, and the files of each group."""
    records = {}
    groups = {"alone": set(), "every": set(), "code": set(), "tests": set()}

    def add(group, record):
        records.setdefault((record["file"], tuple(without_output(record["arguments"]))), record)
        groups[group].add(record["file"])

    selected = {entry["file"] for entry in entries}
    for entry in entries:
        batch = entry[BATCH]
        if all(project_path(s, top) and is_test(project_path(s, top)) for s in batch["sources"]):
            add("tests", batch)
        elif all(s in selected for s in batch["sources"]):
            add("code", batch)
            if not is_test(project_path(entry["file"], top)):
                add("alone", entry)
        else:
            add("every", entry)
    return list(records.values()), groups


def main():
    build, top, out = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    entries = [e for e in compiled_files(os.path.join(build, "compile_commands.json"))
               if project_path(e["file"], top)]
    if len(sys.argv) > 4 and os.path.exists(sys.argv[4]):
        seen = {e["file"] for e in compiled_files(sys.argv[4])}
        inputs = included_by_object(build)
        entries = [e for e in entries
                   if e["file"] not in seen or compiles_differently(e, inputs)]
    records, groups = lint_records(entries, top)
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "compile_commands.json"), "w", encoding="utf-8") as stream:
        json.dump([{k: record[k] for k in ("directory", "file", "arguments")}
                   for record in records], stream, indent=1)
    for name, files in groups.items():
        pattern = "|".join(re.escape(f) for f in sorted(files)) or "(?!)"
        print(f"{name} ^({pattern})$")


main()
