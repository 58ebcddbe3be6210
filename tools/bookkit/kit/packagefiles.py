"""The files the build installs beside the program, made from book.ini: the desktop entry, the
AppStream data, the package's copyright file and changelog, and the manual page; and the texts
the package's control file takes (summary, description, maintainer, version).

Every value from book.ini goes in as text: escaped for the file it lands in (desktop entry,
XML, roff, Debian control paragraphs), and filled into the templates in one pass, so that
nothing in a title is ever read as a placeholder or as markup."""

import datetime
import gzip
import json
import os
import re
import textwrap

from . import bookinfo, tools
from .errors import KitError

PACKAGING = tools.REPO / "packaging"
# The project's own book keeps its hand-written desktop entry and AppStream texts.
OWN_ID = "quillmere"
OWN_APPSTREAM_ID = "io.github.quillmere.Quillmere"
OWN_SUMMARY = "Reader for the Arabic book Hayat al-Kutub"
SUMMARY_WIDTH = 80
PLACEHOLDER = re.compile(r"@([A-Z_]+)@")


def desktop_escape(text):
    """A desktop entry's string value: the backslash is its escape character."""
    return text.replace("\\", "\\\\")


def xml_escape(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;").replace("'", "&apos;"))


def roff_line(text):
    """One line of text for a manual page: the backslash printed as itself, and a leading
    dot or quote kept from being read as a request."""
    return "\\&" + text.replace("\\", "\\e").replace("-", "\\-")


def control_paragraphs(text):
    """Debian control's extended description: each line indented by one space, and an empty
    line as a lone full stop."""
    lines = []
    for paragraph in text.split("\n\n"):
        if lines:
            lines.append(".")
        for line in textwrap.wrap(" ".join(paragraph.split()), 72):
            # A line of a lone full stop would be read as an empty line: it stays on the last.
            if line == "." and lines and lines[-1] != ".":
                lines[-1] += " ."
            else:
                lines.append(line)
    return "\n".join(lines)


def fill(template, values, escape):
    """The template with each @NAME@ replaced by its escaped value, in one pass."""
    def value(match):
        name = match.group(1)
        if name not in values:
            raise KeyError(f"the template names @{name}@, which has no value")
        return escape(values[name])
    return PLACEHOLDER.sub(value, template)


def release_time():
    """The release's time: SOURCE_DATE_EPOCH when the build sets one, otherwise now."""
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch and epoch.isdigit():
        return datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc)
    return datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)


def texts(fields, book_id):
    """The package's names and texts for a book's fields (which may be empty for a folder
    without book.ini: the id then stands in for the names)."""
    title = fields["title"] or book_id
    author = fields["author"] or book_id
    publisher = fields["publisher"] or book_id
    own = book_id == OWN_ID
    summary = f"Reader for the Arabic book {title}"
    if own:
        summary = OWN_SUMMARY
    elif len(summary) > SUMMARY_WIDTH:
        summary = "Reader for an Arabic book"
    description = fields["description"] or (
        f"This program carries the whole book «{title}» by {author}, published by "
        f"{publisher}: its chapters, the list of chapter titles, three pages about the "
        "author and the publisher, and the picture of every window.\n\n"
        "It shows each chapter right to left, finds a word in the open chapter or in the "
        "whole book, copies passages and prints the open chapter.")
    appstream_part = book_id.replace("-", "_")
    return {
        "id": book_id,
        "title": title,
        "author": author,
        "publisher": publisher,
        "version": fields["version"] or bookinfo.DEFAULT_VERSION,
        "maintainer": fields["maintainer"] or f"{publisher} <maintainers@{book_id}.invalid>",
        "summary": summary,
        "description": control_paragraphs(description),
        "plain_description": description,
        "appstream_id": OWN_APPSTREAM_ID if own else f"io.github.quillmere.{appstream_part}",
        "own": own,
    }


def desktop_entry(t):
    if t["own"]:
        return (PACKAGING / "quillmere.desktop").read_text(encoding="utf-8")
    template = (PACKAGING / "book.desktop.in").read_text(encoding="utf-8")
    return fill(template, {"BOOK_TITLE": t["title"], "BOOK_AUTHOR": t["author"],
                           "BOOK_ID": t["id"]}, desktop_escape)


def metainfo(t, when):
    name = "io.github.quillmere.Quillmere.metainfo.xml.in" if t["own"] else "book.metainfo.xml.in"
    template = (PACKAGING / name).read_text(encoding="utf-8")
    return fill(template, {
        "BOOK_TITLE": t["title"], "BOOK_AUTHOR": t["author"], "BOOK_PUBLISHER": t["publisher"],
        "BOOK_ID": t["id"], "BOOK_APPSTREAM_ID": t["appstream_id"],
        "BOOK_VERSION": t["version"], "BOOK_RELEASE_DATE": when.strftime("%Y-%m-%d"),
    }, xml_escape)


def copyright_file(t, when):
    notice = (f"The book «{t['title']}» by {t['author']}, its pictures and its pages are "
              f"published by {t['publisher']}, who holds every right to them. This package "
              "carries them inside the program that shows them; they may be read with it, "
              "and copied out of it only with the publisher's leave.")
    body = "\n".join(" " + line for line in textwrap.wrap(notice, 72))
    return (
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
        f"Upstream-Name: {t['id']}\n"
        f"Upstream-Contact: {t['maintainer']}\n"
        "\n"
        "Files: *\n"
        f"Copyright: {when.year} {t['publisher']}\n"
        "License: LicenseRef-publisher\n"
        f"{body}\n")


def changelog(t, when):
    stamp = when.strftime("%a, %d %b %Y %H:%M:%S +0000")
    return (f"{t['id']} ({t['version']}) unstable; urgency=medium\n\n"
            f"  * Release {t['version']} of the book's reader.\n\n"
            f" -- {t['maintainer']}  {stamp}\n")


def manual_page(t, when):
    lines = [
        f'.TH "{t["id"].upper()}" 1 "{when.strftime("%Y-%m-%d")}" "{t["id"]} {t["version"]}"',
        ".SH NAME",
        f"{t['id']} \\- reader of an Arabic book",
        ".SH SYNOPSIS",
        f".B {t['id']}",
        ".SH DESCRIPTION",
        roff_line(f"{t['id']} shows the book «{t['title']}» by {t['author']}, published by "
                  f"{t['publisher']}."),
        roff_line("It opens with a splash picture and a menu of five buttons: the reader, "
                  "the search of the whole book, and three pages about the author and the "
                  "publisher. The reader shows a chapter right to left, finds a word in it, "
                  "copies a passage and prints the chapter on the default printer."),
        ".PP",
        roff_line("The program takes no arguments, reads no configuration and keeps "
                  "nothing between runs. A second start brings the running copy to the front."),
        ".SH FILES",
        ".TP",
        f".I $XDG_RUNTIME_DIR/{t['id']}/",
        roff_line("the chapter and page files the windows load, made while the program runs."),
    ]
    return "\n".join(lines) + "\n"


def gzipped(text):
    """Compressed as Debian wants its documentation: at the highest level, with no name or
    time in the header, so that the same text always gives the same bytes."""
    return gzip.compress(text.encode("utf-8"), compresslevel=9, mtime=0)


def write(book_dir, out_dir, book_id):
    """Writes the files into out_dir and returns the texts for the build (a dict)."""
    path = book_dir / bookinfo.FILE
    if path.exists() or path.is_symlink():
        fields, problems = bookinfo.load(path)
        if problems:
            raise KitError(f"{path}: " + "; ".join(problems))
    else:
        fields = {key: "" for key in bookinfo.FIELDS}
    t = texts(fields, book_id)
    when = release_time()
    out_dir.mkdir(parents=True, exist_ok=True)
    files = {
        f"{t['id']}.desktop": desktop_entry(t).encode("utf-8"),
        f"{t['appstream_id']}.metainfo.xml": metainfo(t, when).encode("utf-8"),
        "copyright": copyright_file(t, when).encode("utf-8"),
        "changelog.gz": gzipped(changelog(t, when)),
        f"{t['id']}.1.gz": gzipped(manual_page(t, when)),
    }
    for name, data in files.items():
        target = out_dir / name
        # Written again only when changed, so that a new configure rebuilds nothing.
        if not target.exists() or target.read_bytes() != data:
            target.write_bytes(data)
    t["files"] = sorted(files)
    return t


def run(args):
    import pathlib
    t = write(pathlib.Path(args.dir), pathlib.Path(args.out), args.id)
    print(json.dumps(t, ensure_ascii=False))
    return 0
