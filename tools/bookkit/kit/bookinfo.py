"""book.ini: the book's title, subtitle, author, publisher and id. The build names the program,
its package, desktop entry, AppStream file, icon and temporary directory after the id."""

import configparser
import re

from .errors import KitError

FILE = "book.ini"
SECTION = "book"
FIELDS = ("title", "subtitle", "author", "publisher", "id")
REQUIRED = ("title", "author", "publisher", "id")

# A Debian package name that is also a plain file name: the strictest of the places it goes.
ID_RE = re.compile(r"^[a-z0-9](?:[a-z0-9]|-(?=[a-z0-9])){1,39}$")
ID_RULE = "lower-case Latin letters, digits and single hyphens, 2 to 40 characters"

# Arabic letters in Latin letters, for the id a title gives when none is chosen.
LATIN = {
    "ا": "a", "أ": "a", "إ": "i", "آ": "a", "ى": "a", "ة": "a", "ب": "b", "ت": "t",
    "ث": "th", "ج": "j", "ح": "h", "خ": "kh", "د": "d", "ذ": "dh", "ر": "r", "ز": "z",
    "س": "s", "ش": "sh", "ص": "s", "ض": "d", "ط": "t", "ظ": "z", "ع": "", "غ": "gh",
    "ف": "f", "ق": "q", "ك": "k", "ل": "l", "م": "m", "ن": "n", "ه": "h", "و": "w",
    "ؤ": "", "ي": "y", "ئ": "", "ء": "", "پ": "p", "چ": "ch", "ژ": "zh", "گ": "g",
    "ک": "k", "ی": "y",
}


def slug(title):
    """The id a title gives: its words in Latin letters, joined by hyphens."""
    words = []
    for word in re.split(r"[^\w]+", title.lower()):
        latin = "".join(LATIN.get(ch, ch if ch.isascii() and ch.isalnum() else "") for ch in word)
        if latin:
            words.append(latin)
    text = "-".join(words)
    while len(text) > 40:
        text = text.rsplit("-", 1)[0] if "-" in text else text[:40]
    return text


def check_id(book_id):
    if not ID_RE.match(book_id):
        raise KitError(f"the id «{book_id}» is not a package name: {ID_RULE}")


def write(path, info):
    lines = ["; The book's details, read by the build: the program, its package, desktop entry,",
             "; AppStream file, icon and temporary directory are named after the id.",
             f"[{SECTION}]"]
    for key in FIELDS:
        if info.get(key):
            lines.append(f"{key} = {info[key]}")
    path.write_text("\n".join(lines) + "\n", encoding="utf-8")


def read(path):
    """The fields of a book.ini; raises KitError when it cannot be read as one."""
    parser = configparser.ConfigParser(interpolation=None)
    try:
        with open(path, encoding="utf-8") as f:
            parser.read_file(f)
    except UnicodeDecodeError:
        raise KitError("is not UTF-8 text")
    except configparser.Error as e:
        raise KitError("cannot be read: " + str(e).splitlines()[0])
    if not parser.has_section(SECTION):
        raise KitError(f"has no [{SECTION}] section")
    return {key: parser.get(SECTION, key, fallback="").strip() for key in FIELDS}
