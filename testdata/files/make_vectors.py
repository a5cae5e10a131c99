#!/usr/bin/env python3
"""Makes the ZIP test vectors of the archive decoders.

Archives come from independent encoders: 7-Zip (`7z a -tzip -mm=...`) for
every method, Python's zipfile for Deflate, bzip2 and LZMA (empty entries
included), plus one hand-made Deflate64 archive whose stream uses length code
285 with 16 extra bits. `7z t` and `unzip -t` judge every archive they can.
The manifest lists, for every archive entry, its size and the CRC-32 of the
original bytes, computed here from the sources (not from the archives).
ZIP64 comes from Info-ZIP (`zip -fz`, ZIP64 records on a small archive) and
from Python's zipfile writing 65,536 entries; that archive is kept in the
ZIP form of LZMA (method 14) since it is 5 MB as it stands, and raw.tsv
gives its size and CRC-32.

Run from anywhere: python3 testdata/files/make_vectors.py [NAME...]
With names, only those vectors are made again; the rest stay as they are and
the manifests are still written whole.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def lcg(seed):
    x = seed
    while True:
        x = (x * 6364136223846793005 + 1442695040888963407) & (2**64 - 1)
        yield x >> 33


WORDS = ("green fairway bunker rough tee hole par birdie eagle bogey putt "
         "caddie clubhouse marshal greenkeeper sprinkler flag pin wind rain "
         "sand water tree oak willow visitor member fee course river bridge").split()


def prose(seed, n):
    g = lcg(seed)
    out = []
    size = 0
    while size < n:
        w = WORDS[next(g) % len(WORDS)]
        if next(g) % 11 == 0:
            w = w.capitalize() + ("." if next(g) % 2 else ",")
        out.append(w)
        size += len(w) + 1
    return (" ".join(out))[:n].encode()


def noise(seed, n):
    g = lcg(seed)
    return bytes(next(g) & 0xFF for _ in range(n))


def vocabulary(seed, words, picks):
    # Random words from a random vocabulary: varied enough that PPMd's
    # 1 MiB model runs out of memory within a few tens of kilobytes.
    g = lcg(seed)
    letters = "abcdefghijklmnopqrstuvwxyz"
    vocab = ["".join(letters[next(g) % 26] for _ in range(3 + next(g) % 6)) for _ in range(words)]
    return " ".join(vocab[next(g) % words] for _ in range(picks)).encode()


SOURCES = {
    "text.txt": prose(1, 6000),
    "zeros.bin": bytes(5000),
    "noise.bin": noise(2, 1500),
    "empty.txt": b"",
    "one.txt": b"x",
    "Sub Dir/Mixed Case.TXT": prose(3, 700),
}
BIG = {"vocab.txt": vocabulary(4, 3000, 12000)}


def crc(b):
    return zlib.crc32(b) & 0xFFFFFFFF


def seven(archive, folder, names, *switches):
    subprocess.run(["7z", "a", "-tzip", "-bd", "-y", *switches, archive, *names],
                   cwd=folder, check=True, stdout=subprocess.DEVNULL)


def write_sources(folder, sources):
    for name, data in sources.items():
        p = os.path.join(folder, name)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "wb") as f:
            f.write(data)
        os.utime(p, (1000000000, 1000000000))  # stable archives on every run


def bits_lsb(fields):
    """Packs (value, nbits) fields LSB first; Huffman codes are given as
    (code, nbits, True) and go most significant bit first."""
    acc = 0
    n = 0
    for f in fields:
        if len(f) == 3:
            code, k, _ = f
            v = int(format(code, "0%db" % k)[::-1], 2)
        else:
            v, k = f
        acc |= v << n
        n += k
    return acc.to_bytes((n + 7) // 8, "little")


def deflate64_285():
    """A fixed block: literal 'a', length symbol 285 with extra 0xFFFF (65,538
    bytes) at distance 1, literal 'b', end of block."""
    lit = lambda c: (0x30 + c, 8, True) if c < 144 else (0x190 + c - 144, 9, True)
    fields = [(1, 1), (1, 2), lit(ord("a")),
              (0xC0 + 285 - 280, 8, True), (0xFFFF, 16), (0, 5, True),
              lit(ord("b")), (0, 7, True)]
    return bits_lsb(fields), b"a" * 65539 + b"b"


def raw_zip(entries):
    """A ZIP of (name, method, compressed, original) written field by field."""
    out = bytearray()
    central = bytearray()
    for name, method, comp, orig in entries:
        n = name.encode()
        off = len(out)
        out += struct.pack("<IHHHHHIIIHH", 0x04034B50, 21, 0, method, 0, 0x21,
                           crc(orig), len(comp), len(orig), len(n), 0) + n + comp
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 21, 21, 0, method, 0, 0x21,
                               crc(orig), len(comp), len(orig), len(n), 0, 0, 0, 0, 0, off) + n
    cd = len(out)
    out += central
    out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central), cd, 0)
    return bytes(out)


def many_entries():
    """A Python-made archive of 65,536 stored entries, each named by its
    number in hexadecimal and holding one "x" (the same bytes everywhere keep
    it small): more than the 16-bit count of the end record holds, so Python
    writes the ZIP64 end records."""
    import io
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_STORED) as z:
        for i in range(65536):
            z.writestr(zipfile.ZipInfo(f"{i:x}", (2001, 9, 9, 1, 46, 40)), b"x")
    return buf.getvalue()


def main():
    only = set(sys.argv[1:])
    want = lambda name: not only or name in only
    for tool in ("7z", "unzip", "zip"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is needed (deps/files.txt)")
    manifest = []
    made = []
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "src")
        write_sources(src, {**SOURCES, **BIG})
        small = sorted(SOURCES)
        for label, sw in [("copy", ["-mm=Copy"]), ("deflate", ["-mm=Deflate"]),
                          ("deflate64", ["-mm=Deflate64", "-mx=9"]), ("bzip2", ["-mm=BZip2"]),
                          ("lzma", ["-mm=LZMA"]), ("ppmd", ["-mm=PPMd"])]:
            name = f"7z-{label}.zip"
            if want(name):
                seven(os.path.join(HERE, name), src, small, *sw)
            made.append((name, SOURCES))
        # PPMd whose 1 MiB model runs out: restart (restoration method 0, the
        # default) and cut-off (method 1, "-ma=1").
        for label, sw in [("ppmd-restart", ["-mm=PPMd", "-mmem=1m", "-mo=6"]),
                          ("ppmd-cutoff", ["-mm=PPMd", "-mmem=1m", "-mo=16", "-ma=1"])]:
            name = f"7z-{label}.zip"
            if want(name):
                seven(os.path.join(HERE, name), src, list(BIG), *sw)
            made.append((name, BIG))
        # Python's zipfile.
        for label, method in [("deflate", zipfile.ZIP_DEFLATED), ("bzip2", zipfile.ZIP_BZIP2),
                              ("lzma", zipfile.ZIP_LZMA)]:
            name = f"py-{label}.zip"
            if want(name):
                with zipfile.ZipFile(os.path.join(HERE, name), "w", method) as z:
                    for n in small:
                        z.writestr(zipfile.ZipInfo(n, (2001, 9, 9, 1, 46, 40)), SOURCES[n], method)
            made.append((name, SOURCES))
        comp, orig = deflate64_285()
        if want("hand-deflate64-285.zip"):
            with open(os.path.join(HERE, "hand-deflate64-285.zip"), "wb") as f:
                f.write(raw_zip([("long.bin", 9, comp, orig)]))
        made.append(("hand-deflate64-285.zip", {"long.bin": orig}))
        # Info-ZIP with ZIP64 records forced on a small archive (-X: no
        # extra attributes, so the archive is the same on every run).
        name = "infozip-zip64.zip"
        if want(name):
            path = os.path.join(HERE, name)
            if os.path.exists(path):
                os.remove(path)
            subprocess.run(["zip", "-q", "-X", "-fz", path, *small], cwd=src, check=True)
        made.append((name, SOURCES))

    for name, sources in made:
        path = os.path.join(HERE, name)
        subprocess.run(["7z", "t", "-bd", path], check=True, stdout=subprocess.DEVNULL)
        if not any(k in name for k in ("lzma", "ppmd")):  # Info-ZIP knows neither
            subprocess.run(["unzip", "-tqq", path], check=True)
        with zipfile.ZipFile(path) as z:
            for info in z.infolist():
                if info.filename.endswith("/"):
                    continue
                data = sources[info.filename]
                assert info.CRC == crc(data), (name, info.filename)
                manifest.append(f"{name}\t{info.filename}\t{info.compress_type}\t{len(data)}\t{crc(data):08x}")
    with open(os.path.join(HERE, "manifest.tsv"), "w") as f:
        f.write("\n".join(manifest) + "\n")

    # Bare entry data for the decoders' own edge cases.
    import bz2
    import lzma
    raw = []

    def zip_lzma(data, preset=None):
        # The ZIP form: version 9.20, properties size 5, the properties, then
        # the stream. The alone format of an unknown size ends in a marker.
        alone = lzma.compress(data, format=lzma.FORMAT_ALONE, preset=preset)
        assert alone[5:13] == b"\xff" * 8
        return bytes([9, 20, 5, 0]) + alone[:5] + alone[13:]

    for name, method, comp, orig in [
            ("lzma-eos-zeros.bin", 14, zip_lzma(bytes(1000)), bytes(1000)),
            ("lzma-eos-text.bin", 14, zip_lzma(prose(5, 3000)), prose(5, 3000)),
            ("bzip2-two-streams.bin", 12, bz2.compress(prose(6, 2000)) + bz2.compress(prose(7, 1000)),
             prose(6, 2000) + prose(7, 1000)),
            ("py-zip64-65536.zip.lzma", 14, None, many_entries())]:
        if want(name):
            if comp is None:
                with tempfile.TemporaryDirectory() as tmp:
                    path = os.path.join(tmp, "many.zip")
                    with open(path, "wb") as f:
                        f.write(orig)
                    subprocess.run(["7z", "t", "-bd", path], check=True, stdout=subprocess.DEVNULL)
                    subprocess.run(["unzip", "-tqq", path], check=True)
                comp = zip_lzma(orig, 9 | lzma.PRESET_EXTREME)
            with open(os.path.join(HERE, name), "wb") as f:
                f.write(comp)
        raw.append(f"{name}\t{method}\t{len(orig)}\t{crc(orig):08x}")
    with open(os.path.join(HERE, "raw.tsv"), "w") as f:
        f.write("\n".join(raw) + "\n")


if __name__ == "__main__":
    main()
