#!/usr/bin/env python3
"""Builds a large book folder for the benchmarks from the real book's chapters.

    largebook.py [--chapters N] [--chapter-bytes B] [--seed S] [--source DIR] OUT_DIR

OUT_DIR receives RTF/TRIAL1.rtf .. TRIALN.rtf, TXT/TEXT1.txt with N titles and copies of the
book's JPG/, HTM/ and ICON/ folders, laid out like the book folder the build embeds. Each
chapter keeps the front matter of the largest real chapter (font and colour tables, style
sheet, document information, page settings, note separators) and its closing destinations
(theme, colour-scheme mapping, latent styles, data store), and fills the body between them
with a chapter heading and body paragraphs drawn from all real chapters until the chapter is
about B bytes long. Paragraphs are taken whole, so every group stays balanced and the result
is still 7-bit, CR LF, code page 1256 RTF. The same arguments always give the same files.

The folder is for bench/ only; the reader never embeds it.
"""

import argparse
import random
import re
import shutil
import sys
from pathlib import Path

# The reader's longest chapter was measured at this size; benchmarks want chapters like it.
DEFAULT_CHAPTER_BYTES = 695037
TRAILER_DESTINATIONS = (b"themedata", b"colorschememapping", b"latentstyles", b"datastore")


def depth_one_marks(rtf):
    """Offsets of the \\pard control words and of the trailing destinations at depth 1."""
    pards, trailer = [], None
    depth = 0
    i, n = 0, len(rtf)
    while i < n:
        c = rtf[i]
        if c == 0x5C:  # backslash
            if i + 1 < n and chr(rtf[i + 1]).isalpha():
                j = i + 1
                while j < n and chr(rtf[j]).isalpha():
                    j += 1
                if depth == 1 and rtf[i + 1:j] == b"pard":
                    pards.append(i)
                i = j
                continue
            i += 2  # control symbol, escaped brace or backslash, or the start of \'hh
            continue
        if c == 0x7B:  # {
            depth += 1
            if depth == 2 and trailer is None and pards:
                m = re.match(rb"\{\\\*\\([a-z]+)", rtf[i:i + 40])
                if m and m.group(1) in TRAILER_DESTINATIONS:
                    trailer = i
        elif c == 0x7D:  # }
            depth -= 1
        i += 1
    return pards, trailer


class Chapter:
    """A real chapter cut into front matter, paragraphs and closing destinations."""

    def __init__(self, path):
        self.path = path
        self.rtf = path.read_bytes()
        pards, trailer = depth_one_marks(self.rtf)
        if not pards:
            raise SystemExit(f"largebook: {path}: no paragraphs found")
        end = trailer if trailer is not None else self.rtf.rindex(b"}")
        self.front = self.rtf[:pards[0]]
        self.back = self.rtf[end:]
        bounds = pards + [end]
        self.paragraphs = [self.rtf[a:b] for a, b in zip(bounds, bounds[1:])]
        # The chapter's own heading is the first paragraph in heading style 1.
        self.heading = next((p for p in self.paragraphs if b"\\s1\\" in p[:60]), None)
        self.body = [p for p in self.paragraphs if p is not self.heading]

    def tables(self):
        start = self.rtf.index(b"{\\fonttbl")
        end = self.rtf.find(b"{\\*\\rsidtbl", start)
        return self.rtf[start:end if end > 0 else len(self.front)]


def chapter_number(path):
    m = re.fullmatch(r"TRIAL([1-9][0-9]*)\.rtf", path.name)
    return int(m.group(1)) if m else None


def read_titles(source):
    data = (source / "TXT" / "TEXT1.txt").read_bytes()
    lines = data.split(b"\r\n")
    if lines and lines[-1] == b"":
        lines.pop()
    return [line.decode("cp1256") for line in lines]


def build_chapter(frame, heading, pool, target, rng):
    parts = [frame.front, heading]
    size = len(frame.front) + len(heading) + len(frame.back)
    # Whole paragraphs in a shuffled order, reshuffled each time the pool is used up, until
    # the next one would overshoot the target by more than it would fall short without it.
    order = []
    while True:
        if not order:
            order = list(range(len(pool)))
            rng.shuffle(order)
        p = pool[order.pop()]
        if size + len(p) > target and target - size < size + len(p) - target:
            break
        parts.append(p)
        size += len(p)
    parts.append(frame.back)
    return b"".join(parts)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("out", type=Path, help="the book folder to write (emptied first)")
    ap.add_argument("--chapters", type=int, default=100, help="number of chapters (100)")
    ap.add_argument("--chapter-bytes", type=int, default=None,
                    help=f"size of each chapter (the larger of {DEFAULT_CHAPTER_BYTES} and the "
                         "largest real chapter)")
    ap.add_argument("--seed", type=int, default=1, help="seed of the paragraph order (1)")
    ap.add_argument("--source", type=Path,
                    default=Path(__file__).resolve().parents[2] / "resources",
                    help="the real book folder (resources/)")
    args = ap.parse_args()
    if args.chapters < 1:
        ap.error("--chapters must be at least 1")

    rtf_dir = args.source / "RTF"
    paths = sorted((p for p in rtf_dir.glob("TRIAL*.rtf") if chapter_number(p)),
                   key=chapter_number)
    if not paths:
        sys.exit(f"largebook: no chapters in {rtf_dir}")
    chapters = [Chapter(p) for p in paths]
    titles = read_titles(args.source)
    if len(titles) < len(chapters):
        sys.exit("largebook: the contents list has fewer titles than there are chapters")
    frame = max(chapters, key=lambda c: len(c.rtf))
    # Paragraphs refer to fonts, colours and styles by number, so only chapters that share the
    # frame's tables may lend them.
    lenders = [c for c in chapters if c.tables() == frame.tables()]
    pool = [p for c in lenders for p in c.body]
    headed = [(c, titles[chapters.index(c)]) for c in lenders if c.heading]
    if not pool or not headed:
        sys.exit("largebook: the chapters have no body paragraphs or headings to recombine")
    target = args.chapter_bytes or max(DEFAULT_CHAPTER_BYTES, len(frame.rtf))

    out = args.out
    if out.exists():
        shutil.rmtree(out)
    (out / "RTF").mkdir(parents=True)
    (out / "TXT").mkdir()
    for folder in ("JPG", "HTM", "ICON"):
        shutil.copytree(args.source / folder, out / folder)

    new_titles = []
    for k in range(1, args.chapters + 1):
        rng = random.Random(args.seed * 1000003 + k)
        chapter, title = headed[(k - 1) % len(headed)]
        (out / "RTF" / f"TRIAL{k}.rtf").write_bytes(
            build_chapter(frame, chapter.heading, pool, target, rng))
        new_titles.append(f"{title} {k}")
    (out / "TXT" / "TEXT1.txt").write_bytes(
        b"\r\n".join(t.encode("cp1256") for t in new_titles))
    print(f"largebook: {args.chapters} chapters of about {target} bytes in {out} "
          f"(from {len(pool)} paragraphs of {len(lenders)} chapters)")


if __name__ == "__main__":
    main()
