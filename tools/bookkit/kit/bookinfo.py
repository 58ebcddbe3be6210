"""book.ini: the book's title, subtitle, author, publisher, id, version and maintainer.

This is the one reader of the file: `check` reports what it finds wrong, and the build asks it
for the values (through `bookkit info`), so that both see the same book. The build names the
program, its package, desktop entry, AppStream file, icon and temporary directory after the id.
"""

import configparser
import os
import re
import stat

from . import codepage
from .errors import KitError

FILE = "book.ini"
SECTION = "book"
FIELDS = ("title", "subtitle", "author", "publisher", "id", "version", "maintainer",
          "description", "colours")
REQUIRED = ("title", "author", "publisher", "id", "version", "maintainer")
# The names the pictures, pages and contents list carry, all in Windows-1256.
NAMES = ("title", "subtitle", "author", "publisher")
DEFAULT_VERSION = "1.0.0"

# A Debian package name that is also a plain file name: the strictest of the places it goes.
ID_RE = re.compile(r"^[a-z0-9](?:[a-z0-9]|-(?=[a-z0-9])){1,39}$")
ID_RULE = "lower-case Latin letters, digits and single hyphens, 2 to 40 characters"
# A Debian version of a package made here: no epoch and no revision, so no colon or hyphen.
VERSION_RE = re.compile(r"^[0-9][A-Za-z0-9.+~]{0,39}$")
VERSION_RULE = ("a digit, then Latin letters, digits, '.', '+' or '~', up to 40 characters, "
                "such as 1.0.0")
MAINTAINER_RE = re.compile(r"^([^<>,\"]*[^<>,\"\s]) <([^<>@\s]+@[^<>@\s]+\.[^<>@\s]+)>$")
# The pictures' ground and ornament colours, as new painted them.
COLOURS_RE = re.compile(r"^#[0-9a-fA-F]{6},#[0-9a-fA-F]{6}$")
COLOURS_RULE = "the ground and the ornament colour as #rrggbb,#rrggbb, such as #122448,#c9a14a"
MAINTAINER_RULE = "«Name <address@example.org>», the name without <, >, \" or commas"

# The longest name the pictures, the pages and the package's texts take (new refuses a longer
# one too).
MAX_NAME = 200
MAX_DESCRIPTION = 2000
# A book.ini is a few lines; anything far larger is not one.
MAX_FILE = 64 * 1024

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


def value_problems(key, value):
    """What is wrong with one field's value, as sentences (none when it is fine)."""
    problems = []
    control = next((ch for ch in value if ord(ch) < 32 or ord(ch) == 127), None)
    if control is not None:
        what = "a line break" if control in "\r\n" else f"the control character U+{ord(control):04X}"
        problems.append(f"the {key} holds {what}; each field is one line of text")
        return problems
    if key in NAMES:
        if len(value) > MAX_NAME:
            problems.append(f"the {key} is {len(value)} characters long; the kit takes at most "
                            f"{MAX_NAME}")
        ch = codepage.first_unwritable(value)
        if ch is not None:
            problems.append(f"the {key} «{value}» cannot be written in Windows-1256: '{ch}' "
                            f"(U+{ord(ch):04X}) has no byte there")
    elif key == "id":
        if not ID_RE.match(value):
            problems.append(f"the id «{value}» is not a package name: {ID_RULE}")
    elif key == "version":
        if not VERSION_RE.match(value):
            problems.append(f"the version «{value}» is not a package version: {VERSION_RULE}")
    elif key == "maintainer":
        if not MAINTAINER_RE.match(value):
            problems.append(f"the maintainer «{value}» is not a name and an address: "
                            f"{MAINTAINER_RULE}")
    elif key == "colours":
        if not COLOURS_RE.match(value):
            problems.append(f"the colours «{value}» are not {COLOURS_RULE}")
    elif key == "description":
        if len(value) > MAX_DESCRIPTION:
            problems.append(f"the description is {len(value)} characters long; at most "
                            f"{MAX_DESCRIPTION}")
    return problems


def _read_text(path):
    """The file's text, read only from a regular file and never through a link."""
    try:
        fd = os.open(path, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC)
    except FileNotFoundError:
        return None, "missing"
    except OSError as e:
        if os.path.islink(path):
            return None, "is a link; the kit reads the book's files only from regular files"
        return None, f"cannot be read: {e.strerror}"
    with os.fdopen(fd, "rb") as f:
        info = os.fstat(f.fileno())
        if not stat.S_ISREG(info.st_mode):
            return None, "is not a regular file"
        if info.st_size > MAX_FILE:
            return None, f"is {info.st_size} bytes; a book.ini is at most {MAX_FILE}"
        data = f.read(MAX_FILE + 1)
    try:
        return data.decode("utf-8"), None
    except UnicodeDecodeError:
        return None, "is not UTF-8 text"


def load(path):
    """The fields of a book.ini and the problems found in it: (fields, problems). Every field
    is there, empty when missing; problems are sentences without the file's name. A section or
    key the build does not read is a problem, as is a name written twice."""
    fields = {key: "" for key in FIELDS}
    text, problem = _read_text(path)
    if problem:
        return fields, [problem]
    # Keys are read as written, so «Title» is not taken for «title».
    parser = configparser.ConfigParser(interpolation=None, strict=True,
                                       empty_lines_in_values=False)
    parser.optionxform = str
    try:
        parser.read_string(text)
    except configparser.DuplicateOptionError as e:
        return fields, [f"line {e.lineno}: the key «{e.option}» is written twice in "
                        f"[{e.section}]; the build would take one of them"]
    except configparser.DuplicateSectionError as e:
        return fields, [f"line {e.lineno}: the section [{e.section}] is written twice"]
    except configparser.MissingSectionHeaderError as e:
        return fields, [f"line {e.lineno}: a key before any section; the book's details go "
                        f"in [{SECTION}]"]
    except configparser.ParsingError as e:
        line = e.errors[0][0] if e.errors else 0
        return fields, [f"line {line}: is neither a section, a «key = value» nor a comment"]
    except configparser.Error as e:
        return fields, ["cannot be read: " + str(e).splitlines()[0]]
    problems = []
    for key in parser.defaults():
        problems.append(f"the key «{key}» of [{parser.default_section}] is not one the build "
                        f"reads; the book's details go in [{SECTION}]")
    for section in parser.sections():
        if section != SECTION:
            problems.append(f"the section [{section}] is not one the build reads; the book's "
                            f"details go in [{SECTION}]")
    if not parser.has_section(SECTION):
        problems.append(f"has no [{SECTION}] section")
        return fields, problems
    for key in parser.options(SECTION):
        if key in parser.defaults():
            continue
        if key not in FIELDS:
            problems.append(f"the key «{key}» is not one the build reads; the keys are "
                            f"{', '.join(FIELDS)}")
            continue
        fields[key] = parser.get(SECTION, key).strip()
    for key in REQUIRED:
        if not fields[key]:
            problems.append(f"has no {key}")
    for key in FIELDS:
        if fields[key]:
            problems.extend(value_problems(key, fields[key]))
    return fields, problems


def read(path):
    """The fields of a book.ini; raises KitError naming the first problem when it has any."""
    fields, problems = load(path)
    if problems:
        raise KitError(f"{path}: {problems[0]}")
    return fields


def write(path, info):
    lines = ["; The book's details, read by the build: the program, its package, desktop entry,",
             "; AppStream file, icon and temporary directory are named after the id.",
             f"[{SECTION}]"]
    for key in FIELDS:
        if info.get(key):
            lines.append(f"{key} = {info[key]}")
    path.write_text("\n".join(lines) + "\n", encoding="utf-8")


def run(args):
    """bookkit info: the fields as the build reads them, as JSON; a folder without book.ini
    gives empty fields. Exits 1 naming every problem otherwise."""
    import json
    import pathlib
    path = pathlib.Path(args.dir) / FILE
    fields = {key: "" for key in FIELDS}
    if path.exists() or path.is_symlink():
        fields, problems = load(path)
        if problems:
            raise KitError(f"{path}: " + "; ".join(problems))
    print(json.dumps(fields, ensure_ascii=False))
    return 0
