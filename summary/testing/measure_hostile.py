#!/usr/bin/env python3
"""Runs the reader on each input and measures what it took: processor time (the reader and its
reading processes), the largest resident memory of the two together (looked at every 5 ms), and
the time on the clock; prints one line per input with the notes that name a bound.
Usage: measure_hostile.py READER INPUT... [-- READER_OPTION...]"""
import os, subprocess, sys, time

args = sys.argv[1:]
options = args[args.index("--") + 1:] if "--" in args else []
reader, inputs = args[0], (args[1:args.index("--")] if "--" in args else args[1:])
page = os.sysconf("SC_PAGE_SIZE")


def tree(pid):
    pids, todo = [], [pid]
    while todo:
        p = todo.pop()
        pids.append(p)
        try:
            for task in os.listdir(f"/proc/{p}/task"):
                with open(f"/proc/{p}/task/{task}/children") as f:
                    todo += [int(c) for c in f.read().split()]
        except OSError:
            pass
    return pids


def resident(pids):
    total = 0
    for p in pids:
        try:
            with open(f"/proc/{p}/statm") as f:
                total += int(f.read().split()[1]) * page
        except (OSError, IndexError):
            pass
    return total


for given in inputs:
    before = os.times()
    start = time.monotonic()
    process = subprocess.Popen([reader, *options, given], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
    peak, out = 0, bytearray()
    os.set_blocking(process.stdout.fileno(), False)
    while True:
        peak = max(peak, resident(tree(process.pid)))
        try:
            chunk = process.stdout.read()
            if chunk:
                out += chunk
        except BlockingIOError:
            pass
        if process.poll() is not None:
            break
        time.sleep(0.005)
    rest = process.stdout.read()
    if rest:
        out += rest
    wall = time.monotonic() - start
    after = os.times()
    cpu = (after.children_user - before.children_user) + (after.children_system -
                                                          before.children_system)
    notes = [line.strip() for line in out.decode("utf-8", "replace").splitlines()
             if "could not be read" in line or "read only in part" in line or "inflates" in line]
    print(f"{os.path.basename(given)}: exit {process.returncode}, "
          f"cpu {cpu:.2f} s, wall {wall:.2f} s, "
          f"resident {peak / 2**20:.0f} MiB, report {len(out) / 2**20:.1f} MiB")
    for note in notes[:3]:
        print("    " + note[:300])
