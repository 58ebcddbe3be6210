"""A manuscript's chapters become the reader's chapter RTF, each with its title, and the record
of what the manuscript held before conversion (manuscript.ini), which the check compares with
the chapters."""

import configparser

from . import convert, headings, safeio
from .convert import Counts
from .errors import KitError

RECORD = "manuscript.ini"


def chapters(sources, split_at, work):
    """The chapters in work/RTF, each with its title, and the record of the manuscript."""
    made, record = convert.convert(sources, split_at, work)
    for chapter in made:
        data = safeio.read_regular(chapter.rtf, safeio.BOOK_FILE_LIMIT)
        chapter.title = (headings.first_heading(data) or chapter.title or
                         convert.title_from_name(chapter.source))
    return made, record


def write_record(path, record):
    lines = ["; What each file of the manuscript held before it became chapters, counted by the",
             "; kit: bookkit check compares the chapters with it and names what was lost.",
             "; words: of each chapter, or of all the file's chapters together."]
    for name, first, last, counts in record:
        lines += ["", f"[{first}-{last}]", f"source = {' '.join(name.split())}"]
        lines += [f"{f} = {getattr(counts, f)}" for f in Counts.FIELDS + Counts.LEFT_OUT]
        if counts.words is not None:
            lines.append(f"words = {' '.join(map(str, counts.words))}")
    path.write_text("\n".join(lines) + "\n", encoding="utf-8")


def read_record(data):
    """[(source name, first chapter, last chapter, Counts)] of a manuscript.ini's bytes."""
    parser = configparser.ConfigParser(interpolation=None)
    try:
        parser.read_string(data.decode("utf-8"))
        result = []
        for section in parser.sections():
            first, last = (int(n) for n in section.split("-"))
            counts = Counts(**{f: parser.getint(section, f, fallback=0) for f in Counts.FIELDS},
                            **{f: parser.getint(section, f, fallback=0)
                               for f in Counts.LEFT_OUT})
            if parser.has_option(section, "words"):
                counts.words = [int(n) for n in parser.get(section, "words").split()]
                if len(counts.words) not in (1, last - first + 1) or min(counts.words) < 0:
                    raise ValueError(f"[{section}] counts the words of {len(counts.words)} "
                                     f"chapters, not {last - first + 1} or all at once")
            result.append((parser.get(section, "source"), first, last, counts))
        return result
    except (UnicodeDecodeError, configparser.Error, ValueError) as e:
        raise KitError(f"cannot be read as the kit's record of the manuscript ({e})") from None
