#!/usr/bin/env python3
"""Makes the inputs that once cost the reader minutes or gigabytes, into a folder, for
measure_hostile.sh: each a few hundred bytes to a few MB that inflates or loops without bound.
Usage: hostile_inputs.py OUT RECORDED_FOLDER WRITE_7Z [ONLY]
  RECORDED_FOLDER: a folder of the tool's five files (folders/greeting); WRITE_7Z: write_7z built;
  ONLY: make only the inputs whose names hold it (the 32 GiB ones take minutes each)."""
import bz2, io, lzma, os, subprocess, sys, tarfile, zipfile

out, recorded, write7z = sys.argv[1], sys.argv[2], sys.argv[3]
only = sys.argv[4] if len(sys.argv) > 4 else ""
os.makedirs(out, exist_ok=True)
FILES = ["DiagnosticApp.log", "netstat1.log", "netstat2.log", "netstat3.log", "netstat4.log"]
GiB, MiB = 1 << 30, 1 << 20


class Zeros(io.RawIOBase):
    def __init__(self, size):
        self.left = size

    def readinto(self, buffer):
        n = min(len(buffer), self.left)
        buffer[:n] = bytes(n)
        self.left -= n
        return n


def tar_into(stream, parts):
    """parts: (name, size, fileobj) written in order into a tar on the stream."""
    with tarfile.open(fileobj=stream, mode="w|", format=tarfile.GNU_FORMAT) as tar:
        for name, size, data in parts:
            info = tarfile.TarInfo(name)
            info.size, info.mtime = size, 1800000000
            tar.addfile(info, data)


def tool_files(folder="logs"):
    for name in FILES:
        path = os.path.join(recorded, name)
        yield (f"{folder}/{name}", os.path.getsize(path), open(path, "rb"))


def wanted(name):
    return only in name and not os.path.exists(os.path.join(out, name))


def compressed_tar(name, opener, parts):
    path = os.path.join(out, name)
    if not wanted(name):
        return
    with opener(path + ".part") as stream:
        tar_into(stream, parts)
    os.rename(path + ".part", path)


def bz2_open(path):
    return bz2.open(path, "wb", compresslevel=1)


def xz_open(path):
    return lzma.open(path, "wb", preset=0)


noise = os.urandom(2 * MiB)
compressed_tar("noise-zeros-files.tar.bz2", bz2_open,
               [("noise.bin", len(noise), io.BytesIO(noise)), ("zeros.bin", 32 * GiB, Zeros(32 * GiB))]
               + list(tool_files()))
compressed_tar("noise-zeros-files.tar.xz", xz_open,
               [("noise.bin", len(noise), io.BytesIO(noise)), ("zeros.bin", 8 * GiB, Zeros(8 * GiB))]
               + list(tool_files()))
compressed_tar("zeros-first.tar.bz2", bz2_open,
               [("zeros.bin", 32 * GiB, Zeros(32 * GiB))] + list(tool_files()))
compressed_tar("files-then-zeros.tar.bz2", bz2_open,
               list(tool_files()) + [("zeros.bin", 32 * GiB, Zeros(32 * GiB))])


def seven(name, *entries):
    if wanted(name):
        subprocess.run([write7z, os.path.join(out, name), *entries], check=True)


seven("zeros-then-files.7z", f"zeros.bin=zeros:{4 * GiB}",
      *[f"logs/{n}=file:{os.path.join(recorded, n)}" for n in FILES])
seven("sixteen-zips.7z", *[f"inner{i:02}.zip=zeros:{64 * MiB}" for i in range(16)])
seven("long-names.7z", "x" * 10 + "=names:100000:2048",
      *[f"logs/{n}=file:{os.path.join(recorded, n)}" for n in FILES])


def zip_of(name, entries, method=zipfile.ZIP_DEFLATED):
    path = os.path.join(out, name)
    if not wanted(name):
        return
    with zipfile.ZipFile(path + ".part", "w", method, allowZip64=True) as z:
        for entry_name, data in entries:
            z.writestr(zipfile.ZipInfo(entry_name, (2026, 12, 17, 7, 36, 0)), data, method)
    os.rename(path + ".part", path)


zip_of("many-entries.zip", [(f"e{i}", b"") for i in range(999990)], zipfile.ZIP_STORED)
log = open(os.path.join(recorded, "DiagnosticApp.log"), "rb").read()
lines = log.splitlines(keepends=True)
start = next(l for l in lines if b"Initialising Winsock" in l)
probe_starts = start * ((64 * MiB) // len(start))
zip_of("probe-starts.zip", [("logs/DiagnosticApp.log", probe_starts)])
big = log * ((70 * MiB) // len(log) + 1)
zip_of("log-70mib.zip", [("logs/DiagnosticApp.log", big)]
       + [(f"logs/{n}", open(os.path.join(recorded, n), "rb").read()) for n in FILES[1:]])
inner = io.BytesIO()
with zipfile.ZipFile(inner, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("logs/DiagnosticApp.log", log * ((200 * 1000 * 1000) // len(log) + 1))
zip_of("inner-zip.zip", [("inner.zip", inner.getvalue())], zipfile.ZIP_STORED)
