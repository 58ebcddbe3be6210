"""bookkit new: a complete book folder from a manuscript."""

import ctypes
import errno
import os
import pathlib
import shutil
import subprocess
import tempfile

from . import bookinfo, buildpath, codepage, manuscript, pages, runner, safeio, tools
from . import check as checking
from .errors import KitError

OUTPUTS = ("RTF", "TXT", "HTM", "JPG", "ICON", bookinfo.FILE, manuscript.RECORD)
# A name longer than this would not fit the pictures, the pages or the package's fields.
NAME_LIMIT = bookinfo.MAX_NAME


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
    book_dir = pathlib.Path(os.path.realpath(args.dir))
    # A folder the book could never be built in is refused before anything is made.
    unsafe = buildpath.problem(book_dir)
    if unsafe:
        raise KitError(f"{book_dir}: {unsafe}")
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
    info["colours"] = "".join((args.colours or "").split())
    if not info["maintainer"]:
        raise KitError("no maintainer: give --maintainer \"Name <address>\", the person the "
                       "package names as answering for it")
    for key in bookinfo.FIELDS:
        problems = bookinfo.value_problems(key, info[key]) if info.get(key) else []
        if problems:
            raise KitError(problems[0])
    if book_dir.exists() and not safeio.is_real_folder(book_dir):
        raise KitError(f"{book_dir} is not a folder")
    present = [name for name in OUTPUTS if os.path.lexists(book_dir / name)]
    if present and not args.replace:
        raise KitError(f"{book_dir} already holds {', '.join(present)}; choose a new folder, "
                       "or add --replace to make the book again over it")
    split_at = _split_level(args)
    book_dir.parent.mkdir(parents=True, exist_ok=True)
    # Everything is made in a folder beside the book's and swapped in at the end, so a failing
    # or interrupted step leaves the book folder as it was, whole.
    work = pathlib.Path(tempfile.mkdtemp(prefix=f".{book_dir.name[:40]}.bookkit-",
                                         dir=book_dir.parent))
    swapped = False
    try:
        new = work / "book"
        new.mkdir()
        chapters, record = manuscript.chapters(args.chapters, split_at, work)
        (work / "RTF").rename(new / "RTF")
        for number, chapter in enumerate(chapters, 1):
            chapter.rtf = new / "RTF" / chapter.rtf.name
            codepage.require_writable(f"the title of {chapter.source.name}", chapter.title)
            print(f"  chapter {number}: {chapter.title}  ({chapter.source.name})")
        (new / "TXT").mkdir()
        titles = "\r\n".join(c.title for c in chapters)
        (new / "TXT" / "TEXT1.txt").write_bytes(titles.encode(codepage.CODEPAGE))
        pages.make(book_dir, info, new, work)
        paint(new, info, args.mark if args.mark is not None else icon_mark(info["title"]),
              args.cover, work)
        bookinfo.write(new / bookinfo.FILE, info)
        manuscript.write_record(new / manuscript.RECORD, record)
        lost = checking.losses(new)
        for line in lost:
            print(line)
        # A signal during the swap waits for its end, and is then told as what it left.
        with runner.Quiet():
            swap_in(new, book_dir, work)
            swapped = True
    except runner.Interrupted as e:
        e.outcome = f"{book_dir} holds the new book" if swapped else f"{book_dir} is as it was"
        raise
    finally:
        shutil.rmtree(work, ignore_errors=True)
    count = f"{len(chapters)} chapter{'s' if len(chapters) > 1 else ''}"
    print(f"{book_dir}: the book «{info['title']}» ({info['id']}), {count}")
    return 0


def _split_level(args):
    given = getattr(args, "split_at", None)
    if given is None:
        return 1 if len(args.chapters) == 1 else None
    return None if given == "none" else int(given)


_RENAME_EXCHANGE = 2


def _exchange(a, b):
    """Swaps two folders in one step (Linux renameat2); False where the system cannot."""
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        rename2 = libc.renameat2
    except (OSError, AttributeError):
        return False
    at_fdcwd = -100
    if rename2(at_fdcwd, os.fsencode(a), at_fdcwd, os.fsencode(b), _RENAME_EXCHANGE) == 0:
        return True
    if ctypes.get_errno() in (errno.EINVAL, errno.ENOSYS):
        return False
    raise KitError(f"{b} cannot be replaced: {os.strerror(ctypes.get_errno())}")


def swap_in(new, book_dir, work):
    """Puts the made book in place of book_dir. The folder's other entries (the pages'
    sources, the build, anything of the publisher's) move into the new one; the old book's own
    files stay in the scratch folder, which goes. The caller holds signals off meanwhile."""
    if not os.path.lexists(book_dir):
        os.rename(new, book_dir)
        return
    if not _exchange(new, book_dir):
        aside = work / "old"
        os.rename(book_dir, aside)
        os.rename(new, book_dir)
        new = aside
    # `new` now names the old folder.
    for entry in os.listdir(new):
        if entry not in OUTPUTS and not os.path.lexists(book_dir / entry):
            os.rename(new / entry, book_dir / entry)


def paint(folder, info, mark, cover=None, work=None):
    command = [str(tools.skinpaint()), str(folder), "--title", info["title"], "--author",
               info["author"], "--publisher", info["publisher"]]
    if info["subtitle"]:
        command += ["--subtitle", info["subtitle"]]
    if mark:
        command += ["--mark", mark]
    if info.get("colours"):
        command += ["--colours", info["colours"]]
    if cover:
        # The painter reads a copy the kit made from a regular file of a bounded size.
        data = safeio.read_regular(cover, safeio.PICTURE_LIMIT, name=os.path.basename(cover))
        copy = pathlib.Path(work) / "cover"
        copy.write_bytes(data)
        command += ["--cover", str(copy)]
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        # The painter's own sentence, without what the toolkit says beside it.
        said = [line.removeprefix("skinpaint: ") for line in result.stderr.splitlines()
                if line.startswith("skinpaint: ")]
        reason = said[-1] if said else result.stderr.strip()
        if cover and reason.startswith("the cover picture"):
            raise KitError(f"{os.path.basename(cover)}: {reason}")
        raise KitError("the window pictures cannot be painted: " + reason)
