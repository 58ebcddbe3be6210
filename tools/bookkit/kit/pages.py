"""The book's three information pages: the author, the publisher and the publisher's list,
from the publisher's own sources or, where one is missing, a short page naming them."""

import os
import subprocess
import sys

from . import safeio, tools
from .errors import KitError

sys.path.insert(0, str(tools.PAGEGEN.parent))
import pagegen  # noqa: E402

SOURCES = ("author.txt", "publisher.txt", "publications.txt")


def default_source(name, info):
    title, author, publisher = info["title"], info["author"], info["publisher"]
    if name == "author.txt":
        return (f"# {author}\n\n= كتاب «{title}»\n\n"
                f"«{title}» من تأليف {author}، صدر عن {publisher}.\n")
    if name == "publisher.txt":
        return (f"# {publisher}\n\n= ناشر كتاب «{title}»\n\n"
                f"صدر عن {publisher} كتاب «{title}» من تأليف {author}.\n")
    return f"# إصدارات {publisher}\n\n+ «{title}»، تأليف {author}\n"


def require_printable(what, text):
    """Refuses a name the page generator would not take: the pages hold Arabic letters and
    marks, ASCII and the Arabic punctuation only."""
    for ch in text:
        if not pagegen.allowed(ch):
            raise KitError(f"{what} «{text}» has '{ch}' (U+{ord(ch):04X}), which the "
                           "information pages cannot hold")


def make(book_dir, info, out, scratch):
    """Writes HTM/FIRST1.htm to FIRST3.htm into out/HTM from book_dir/pages/ or the defaults;
    says on standard output which page came from where. A publisher's source is read as every
    file the kit takes (a regular file, not a link, of bounded size) and handed on as a copy."""
    sources = []
    folder = scratch / "pages"
    folder.mkdir(parents=True, exist_ok=True)
    for name in SOURCES:
        given = book_dir / "pages" / name
        made = folder / name
        if os.path.lexists(given):
            made.write_bytes(safeio.read_regular(given, safeio.PAGE_SOURCE_LIMIT,
                                                 f"pages/{name}", anchor=book_dir))
            print(f"  page from pages/{name}")
        else:
            made.write_text(default_source(name, info), encoding="utf-8")
            print(f"  page {name} written from the names (no pages/{name})")
        sources.append(made)
    result = subprocess.run(
        [sys.executable, str(tools.PAGEGEN), "--sources", *map(str, sources), "--publisher",
         info["publisher"], "--out", str(out / "HTM")],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise KitError("the information pages cannot be made: " +
                       result.stderr.strip().removeprefix("pagegen: ")
                       .replace(str(folder) + os.sep, "pages/"))
