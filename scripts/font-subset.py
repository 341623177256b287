#!/usr/bin/python3
"""Cuts the page's two fonts down to the glyphs the game can show, at build
time (make web): every character of every string literal under src/ (the
six languages, the cards, the numbers), and the characters a player may type
as a name in those languages (ASCII, Latin-1, Latin Extended-A, Cyrillic and
common punctuation). Fails, naming the character and where it is used, when
a text needs a glyph the font itself lacks, so that no label shows a box.

    font-subset.py --src src --out DIR FONT.ttf...   # DIR/<name of each FONT>
"""
import argparse
import logging
import re
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

# What a player may type into the name field, beyond what the game writes.
TYPED = [(0x20, 0x7E), (0xA0, 0xFF), (0x100, 0x17F), (0x400, 0x45F),
         (0x2010, 0x2027), (0x2030, 0x203A), (0x20AC, 0x20AC)]

# A C++ string literal, plain or u8 (raw strings are taken whole).
LITERAL = re.compile(r'(?:u8)?"((?:[^"\\\n]|\\.)*)"')
RAW = re.compile(r'R"\((.*?)\)"', re.S)
ESCAPES = {"n": "\n", "t": "\t", "\\": "\\", '"': '"', "'": "'", "0": "\0", "r": "\r"}


def unescape(body):
    """The characters of a literal's body; \\x escapes are bytes of UTF-8."""
    out, i = bytearray(), 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        n = body[i + 1]
        if n == "x":
            m = re.match(r"[0-9a-fA-F]{1,2}", body[i + 2:])
            out.append(int(m.group(0), 16))
            i += 2 + len(m.group(0))
        else:
            out += ESCAPES.get(n, n).encode("utf-8")
            i += 2
    return out.decode("utf-8", "replace").replace("\ufffd", "")


def texts(src):
    """Every character the sources write, with one place it is written."""
    where = {}
    for path in sorted(Path(src).rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        code = path.read_text(encoding="utf-8")
        for pattern in (RAW, LITERAL):
            for m in pattern.finditer(code):
                line = code.count("\n", 0, m.start()) + 1
                text = m.group(1) if pattern is RAW else unescape(m.group(1))
                for ch in text:
                    if ord(ch) >= 0x20 and ch not in where:
                        where[ch] = f"{path}:{line}"
            if pattern is RAW:
                code = RAW.sub('""', code)  # not read again as plain literals
    return where


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--src", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("fonts", nargs="+")
    args = ap.parse_args()
    logging.getLogger("fontTools").setLevel(logging.ERROR)

    written = texts(args.src)
    wanted = set(written)
    for lo, hi in TYPED:
        wanted.update(chr(c) for c in range(lo, hi + 1))
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    failed = False
    for font_path in args.fonts:
        font = TTFont(font_path)
        cmap = font.getBestCmap()
        missing = sorted(ch for ch in written if ord(ch) not in cmap and not ch.isspace())
        for ch in missing:
            print(f"font-subset: {Path(font_path).name} has no glyph for {ch!r} (U+{ord(ch):04X}),"
                  f" used at {written[ch]}", file=sys.stderr)
            failed = True
        options = subset.Options()
        options.hinting = False  # drawn at many sizes by FreeType's own hinter
        options.desubroutinize = True
        options.name_IDs = [0, 1, 2, 3, 4, 5, 6]
        options.name_languages = [0x409]
        options.notdef_outline = True
        options.drop_tables += ["FFTM"]
        options.layout_features = ["kern", "liga", "ccmp", "locl", "mark", "mkmk"]
        sub = subset.Subsetter(options)
        sub.populate(unicodes=[ord(c) for c in wanted if ord(c) in cmap])
        sub.subset(font)
        font.save(out / Path(font_path).name)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
