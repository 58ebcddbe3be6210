"""bookkit new: a complete book folder from a manuscript."""

import pathlib
import shutil
import subprocess
import tempfile

from . import bookinfo, codepage, manuscript, pages, tools
from .errors import KitError

OUTPUTS = ("RTF", "TXT", "HTM", "JPG", "ICON", bookinfo.FILE)


def icon_mark(title):
    """The letter the icon carries: the title's first, past an Arabic article."""
    for word in title.split():
        letters = [ch for ch in word if ch.isalpha()]
        if not letters:
            continue
        if len(letters) > 3 and letters[0] == "ا" and letters[1] == "ل":
            letters = letters[2:]
        return letters[0].upper()
    return ""


def run(args):
    book_dir = pathlib.Path(args.dir)
    info = {"title": args.title.strip(), "subtitle": (args.subtitle or "").strip(),
            "author": args.author.strip(), "publisher": args.publisher.strip()}
    for key, what in (("title", "the title"), ("subtitle", "the subtitle"),
                      ("author", "the author's name"), ("publisher", "the publisher's name")):
        if key != "subtitle" and not info[key]:
            raise KitError(f"{what} is empty")
        codepage.require_writable(what, info[key])
        pages.require_printable(what, info[key])
    info["id"] = args.id or bookinfo.slug(info["title"])
    if not info["id"]:
        raise KitError(f"the title «{info['title']}» gives no id in Latin letters; "
                       "choose one with --id")
    bookinfo.check_id(info["id"])
    info["version"] = (args.version or bookinfo.DEFAULT_VERSION).strip()
    info["maintainer"] = (args.maintainer or "").strip()
    if not info["maintainer"]:
        raise KitError("no maintainer: give --maintainer \"Name <address>\", the person the "
                       "package names as answering for it")
    for key in bookinfo.FIELDS:
        problems = bookinfo.value_problems(key, info[key]) if info.get(key) else []
        if problems:
            raise KitError(problems[0])
    present = [name for name in OUTPUTS if (book_dir / name).exists()]
    if present and not args.replace:
        raise KitError(f"{book_dir} already holds {', '.join(present)}; choose a new folder, "
                       "or add --replace to make the book again over it")
    book = manuscript.rtfgen.Book(info["title"], info["subtitle"], info["author"],
                                  info["publisher"], "")
    book_dir.mkdir(parents=True, exist_ok=True)
    # Everything is made aside first, so a failing step leaves the folder as it was.
    work = pathlib.Path(tempfile.mkdtemp(prefix=".bookkit-", dir=book_dir))
    try:
        (work / "RTF").mkdir()
        chapters = []
        for number, source in enumerate(args.chapters, 1):
            chapter = manuscript.convert(source, number, book, work / "RTF")
            codepage.require_writable(f"the title of {chapter.source.name}", chapter.title)
            print(f"  chapter {number}: {chapter.title}  ({chapter.source.name})")
            chapters.append(chapter)
        (work / "TXT").mkdir()
        titles = "\r\n".join(c.title for c in chapters)
        (work / "TXT" / "TEXT1.txt").write_bytes(titles.encode(codepage.CODEPAGE))
        pages.make(book_dir, info, work)
        paint(work, info, args.mark if args.mark is not None else icon_mark(info["title"]))
        bookinfo.write(work / bookinfo.FILE, info)
        for name in OUTPUTS:
            target = book_dir / name
            if target.is_dir():
                shutil.rmtree(target)
            elif target.exists():
                target.unlink()
            (work / name).rename(target)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    count = f"{len(chapters)} chapter{'s' if len(chapters) > 1 else ''}"
    print(f"{book_dir}: the book «{info['title']}» ({info['id']}), {count}")
    return 0


def paint(folder, info, mark):
    command = [str(tools.skinpaint()), str(folder), "--title", info["title"], "--author",
               info["author"], "--publisher", info["publisher"]]
    if info["subtitle"]:
        command += ["--subtitle", info["subtitle"]]
    if mark:
        command += ["--mark", mark]
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise KitError("the window pictures cannot be painted: " +
                       result.stderr.strip().removeprefix("skinpaint: "))
