"""bookkit check: every problem of a book folder, each with its file and a plain sentence."""

import os
import pathlib
import re
import subprocess
import tempfile

from . import bookinfo, buildpath, codepage, headings, losses as lossy, manuscript, pictures
from . import runner, safeio, tools, words
from .errors import KitError

PICTURES = {
    1: ("the splash picture", 550, 315),
    2: ("the menu's picture", 640, 480),
    3: ("the search window's picture", 640, 250),
    4: ("the reader's picture", 800, 600),
    5: ("the page window's picture", 800, 600),
}
PAGES = {1: "the page about the author", 2: "the page about the publisher",
         3: "the page of the publisher's books"}
ICON_SIZE = (48, 48)

CHAPTER_RE = re.compile(r"^TRIAL([1-9][0-9]*)\.rtf$")
SCRIPT_RES = (
    (re.compile(rb"<\s*script\b", re.I), "a <script> element"),
    (re.compile(rb"<[^>]*\son[a-z]+\s*=", re.I), "an event attribute (on...=)"),
    (re.compile(rb"javascript\s*:", re.I), "a javascript: address"),
)


# The words after a chapter's name that begin a loss, and a note of something the reader shows
# otherwise (which is no loss).
LOST = "not shown: "
OTHERWISE = "shown otherwise: "


class Report:
    def __init__(self, book_dir):
        self.book_dir = book_dir
        self.problems = []
        self.refused = set()  # folders reported as links: their files are not looked at

    def add(self, relative, sentence):
        self.problems.append(f"{relative}: {sentence}")

    def read(self, relative, limit=safeio.BOOK_FILE_LIMIT):
        """The bytes of a file of the book folder, or None with the refusal reported: the file
        and every folder on its way are taken only as they are, never through a link."""
        if relative.split("/")[0] in self.refused:
            return None
        try:
            return safeio.read_regular(self.book_dir / relative, limit, relative,
                                       anchor=self.book_dir)
        except KitError as e:
            self.problems.append(str(e))
            return None


def run(args):
    book_dir = pathlib.Path(args.dir)
    if not safeio.is_real_folder(book_dir):
        raise KitError(f"{book_dir} is not a folder")
    problems = check(book_dir)
    found = losses(book_dir)
    for line in problems + found:
        print(line)
    lost = [line for line in found if f": {LOST}" in line]
    if problems:
        print(f"{book_dir}: {len(problems)} problem{'s' if len(problems) > 1 else ''}")
        return 1
    if lost and not getattr(args, "accept_losses", False):
        print(f"{book_dir}: the reader will not show all of the manuscript ({len(lost)} "
              f"loss{'es' if len(lost) > 1 else ''}); add --accept-losses to take it as it is")
        return 1
    print(f"{book_dir}: a complete book, ready to build")
    return 0


def losses(book_dir):
    """The lines naming what the reader will not show ("not shown: ...") or shows otherwise
    ("shown otherwise: ...") in each chapter, with the counts, and what the conversion from
    the manuscript dropped, where the kit's record of the manuscript is there. Files the check
    refuses are passed over here: the check names them."""
    lines, scans, texts = [], {}, {}
    faces = lossy.installed_faces()
    folder = book_dir / "RTF"
    names = os.listdir(folder) if safeio.is_real_folder(folder) else []
    numbered = sorted((int(m.group(1)), name) for name in names
                      for m in [CHAPTER_RE.match(name)] if m)
    for number, name in numbered:
        try:
            data = safeio.read_regular(folder / name, safeio.BOOK_FILE_LIMIT, anchor=book_dir)
        except KitError:
            continue
        found = lossy.scan(data)
        scans[number] = found
        texts[number] = data
        lines += [f"RTF/{name}: {LOST}{s}" for s in lossy.describe(found)]
        lines += [f"RTF/{name}: {OTHERWISE}{s}" for s in lossy.font_notes(found, faces)]
    if not os.path.lexists(book_dir / manuscript.RECORD):
        return lines
    try:
        record = read_record(book_dir)
    except KitError:
        return lines  # named among the problems
    for source, first, last, before in record:
        after = lossy.Counts()
        for n in range(first, last + 1):
            if n in scans:
                after.add(lossy.totals(scans[n]))
        where = f"RTF/TRIAL{first}.rtf" + (f" to TRIAL{last}.rtf" if last > first else "")
        lines += [f"{where}: {LOST}{s}" for s in lossy.compare(before, after, source)]
        if before.words is not None:
            lines += _lost_words(before.words, first, last, source, texts)
    return lines


def _lost_words(counted, first, last, source, chapters):
    """The lines for text a conversion dropped: the words of each chapter (or of the file's
    chapters together, where they were counted so) against the words the reader's own RTF
    reader finds in them. A chapter missing, or one the reader cannot read, is named by the
    check itself."""
    numbers = list(range(first, last + 1))
    groups = [[n] for n in numbers] if len(counted) == len(numbers) else [numbers]
    lines = []
    with tempfile.TemporaryDirectory(prefix="bookkit-words-") as scratch:
        for before, group in zip(counted, groups):
            if any(n not in chapters for n in group):
                continue
            after = 0
            for n in group:
                result = reader_text(chapters[n], pathlib.Path(scratch) / f"TRIAL{n}.rtf")
                if result.returncode != 0:
                    break
                after += words.count(result.stdout.decode("utf-8", "replace"))
            else:
                missing = words.shortfall(before, after)
                if missing:
                    where = f"RTF/TRIAL{group[0]}.rtf" + (
                        f" to TRIAL{group[-1]}.rtf" if len(group) > 1 else "")
                    lines.append(f"{where}: {LOST}{lossy.lost_words(missing, before, source)}")
    return lines


def check(book_dir):
    report = Report(book_dir)
    unsafe = buildpath.problem(book_dir)
    if unsafe:
        report.add(str(book_dir), unsafe)
    check_info(book_dir, report)
    titles = check_contents(book_dir, report)
    chapters = check_chapter_names(book_dir, report, titles)
    check_chapters(book_dir, report, chapters, titles)
    check_pictures(book_dir, report)
    check_pages(book_dir, report)
    check_icon(book_dir, report)
    check_record(book_dir, report)
    return report.problems


def read_record(book_dir):
    data = safeio.read_regular(book_dir / manuscript.RECORD, safeio.PAGE_SOURCE_LIMIT,
                               manuscript.RECORD, anchor=book_dir)
    try:
        return manuscript.read_record(data)
    except KitError as e:
        raise KitError(f"{manuscript.RECORD}: {e}") from None


def check_record(book_dir, report):
    """The kit's record of the manuscript, where there is one, must be one."""
    if os.path.lexists(book_dir / manuscript.RECORD):
        try:
            read_record(book_dir)
        except KitError as e:
            report.problems.append(str(e))


def strays(folder, wanted, report, prefix):
    if os.path.lexists(folder) and not safeio.is_real_folder(folder):
        kind = safeio.entry_kind(folder) or "a file"
        report.add(prefix, f"is {kind}, not a folder; the kit takes the book's folders only as "
                   "they are, never through a link")
        report.refused.add(prefix)
        return
    if not folder.is_dir():
        return
    for f in sorted(folder.iterdir()):
        if f.name not in wanted:
            report.add(f"{prefix}/{f.name}", "is not one of the book's files; the build would "
                       "carry it without using it")


def check_info(book_dir, report):
    path = book_dir / bookinfo.FILE
    if not path.exists() and not path.is_symlink():
        report.add(bookinfo.FILE, "missing; the build names the program and its package from "
                   "it (title, author, publisher, id)")
        return
    for sentence in bookinfo.load(path)[1]:
        report.add(bookinfo.FILE, sentence)


def check_contents(book_dir, report):
    """The titles of the contents list, or None when it cannot be read as one."""
    name = "TXT/TEXT1.txt"
    strays(book_dir / "TXT", {"TEXT1.txt"}, report, "TXT")
    path = book_dir / name
    if not os.path.lexists(path):
        report.add(name, "missing; the reader lists the chapter titles from it")
        return None
    data = report.read(name)
    if data is None:
        return None
    if data.startswith(b"\xef\xbb\xbf"):
        report.add(name, "begins with a byte order mark; the titles are Windows-1256 text")
        return None
    if codepage.looks_like_utf8(data):
        report.add(name, "is UTF-8; the titles must be in Windows-1256")
        return None
    if not data:
        report.add(name, "is empty; the book has no chapters")
        return None
    lines = data.split(b"\r\n")
    if lines[-1] == b"":
        lines.pop()  # the reader does not count an empty last line
    ok = True
    for number, line in enumerate(lines, 1):
        if b"\n" in line or b"\r" in line:
            end = "LF" if b"\n" in line else "CR"
            report.add(name, f"line {number} ends with a bare {end}; lines end with CR LF")
            ok = False
        elif not line.strip():
            report.add(name, f"line {number} is empty; every chapter needs a title")
    if not ok:
        return None
    return [line.decode(codepage.CODEPAGE) for line in lines]


def check_chapter_names(book_dir, report, titles):
    """The chapter files by number; names the missing, extra and misnamed ones."""
    folder = book_dir / "RTF"
    found = {}
    if os.path.lexists(folder) and not safeio.is_real_folder(folder):
        strays(folder, set(), report, "RTF")
        return found
    if folder.is_dir():
        for f in sorted(folder.iterdir()):
            m = CHAPTER_RE.match(f.name)
            if m:
                found[int(m.group(1))] = f
            else:
                report.add(f"RTF/{f.name}", "is not named as a chapter (TRIALn.rtf, n counted "
                           "from 1 without leading zeros); the reader never opens it")
    if titles is None:
        return found
    count = len(titles)
    for n in range(1, count + 1):
        if n in found:
            continue
        later = [k for k in found if k > n]
        if later:
            before = max([k for k in found if k < n], default=0)
            report.add(f"RTF/TRIAL{n}.rtf", f"missing; the chapter numbers jump from {before} to "
                       f"{min(later)}")
        else:
            report.add(f"RTF/TRIAL{n}.rtf", f"missing; the contents list names {count} chapters")
    for n in sorted(k for k in found if k > count):
        report.add(f"RTF/TRIAL{n}.rtf", f"one chapter too many; the contents list names "
                   f"{count} chapters")
    return found


def check_chapters(book_dir, report, chapters, titles):
    with tempfile.TemporaryDirectory(prefix="bookkit-check-") as scratch:
        _check_chapters(book_dir, report, chapters, titles, pathlib.Path(scratch))


def reader_text(data, copy):
    """The reader's own text dump (rtftext) of a chapter's bytes, run on a copy of them at
    `copy`: it reads the bytes the check has read, never the folder's entry again."""
    copy.write_bytes(data)
    try:
        return subprocess.run([str(tools.rtftext()), str(copy)], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=runner.SECONDS)
    finally:
        copy.unlink()


def _check_chapters(book_dir, report, chapters, titles, scratch):
    for n in sorted(chapters):
        path = chapters[n]
        name = f"RTF/{path.name}"
        data = report.read(name)
        if data is None:
            continue
        if not data.lstrip().startswith(b"{\\rtf"):
            report.add(name, "is not RTF (it does not begin with {\\rtf); the reader cannot read "
                       "it as a chapter")
            continue
        result = reader_text(data, scratch / path.name)
        if result.returncode != 0:
            message = result.stderr.decode("utf-8", "replace").strip().removeprefix("rtftext: ")
            report.add(name, f"the reader cannot read it: {message}")
            continue
        text = result.stdout.decode("utf-8", "replace")
        if not text.strip():
            report.add(name, "holds no text")
            continue
        bad = text.count("\ufffd")
        if bad:
            at = text.index("\ufffd")
            near = " ".join(text[max(0, at - 20):at + 20].split())
            report.add(name, f"decodes to {bad} replacement character{'s' if bad > 1 else ''} "
                       f"(first near «{near}»): its bytes are not in the code page it declares")
        if titles is not None and n <= len(titles):
            heading = headings.first_heading(data)
            title = " ".join(titles[n - 1].split())
            if heading is not None and heading != title:
                report.add("TXT/TEXT1.txt", f"line {n} «{title}» is not the heading of {name} "
                           f"«{heading}»")


def check_pictures(book_dir, report):
    strays(book_dir / "JPG", {f"IMAGE{n}.jpg" for n in PICTURES}, report, "JPG")
    for n, (what, width, height) in PICTURES.items():
        name = f"JPG/IMAGE{n}.jpg"
        path = book_dir / name
        if not os.path.lexists(path):
            report.add(name, f"missing; {what}, {width} x {height}")
            continue
        data = report.read(name)
        if data is None:
            continue
        frame = pictures.jpeg_frame(data)
        if frame is None:
            report.add(name, f"is not a JPEG picture; {what} is a JPEG of {width} x {height}")
            continue
        w, h, components = frame
        if (w, h) != (width, height):
            report.add(name, f"is {w} x {h}; {what} is {width} x {height}")
        if components != 3:
            report.add(name, f"has {components} colour component{'s' if components > 1 else ''}; "
                       "the pictures are colour JPEGs (YCbCr, 3 components)")


def check_pages(book_dir, report):
    strays(book_dir / "HTM", {f"FIRST{n}.htm" for n in PAGES}, report, "HTM")
    for n, what in PAGES.items():
        name = f"HTM/FIRST{n}.htm"
        path = book_dir / name
        if not os.path.lexists(path):
            report.add(name, f"missing; {what}")
            continue
        data = report.read(name)
        if data is None:
            continue
        if codepage.looks_like_utf8(data):
            report.add(name, "is UTF-8; the pages must be in Windows-1256")
        elif not re.search(rb"charset\s*=\s*[\"']?windows-1256", data, re.I):
            report.add(name, "does not declare charset=windows-1256 in a meta element")
        for pattern, kind in SCRIPT_RES:
            if pattern.search(data):
                report.add(name, f"holds a script ({kind}); the pages carry text only")
                break


def check_icon(book_dir, report):
    strays(book_dir / "ICON", {"MAINICON.png"}, report, "ICON")
    name = "ICON/MAINICON.png"
    path = book_dir / name
    if not os.path.lexists(path):
        report.add(name, "missing; the program's icon, a PNG of 48 x 48")
        return
    data = report.read(name)
    if data is None:
        return
    size = pictures.png_size(data)
    if size is None:
        report.add(name, "is not a PNG picture; the icon is a PNG of 48 x 48")
    elif size != ICON_SIZE:
        report.add(name, f"is {size[0]} x {size[1]}; the icon is 48 x 48")
