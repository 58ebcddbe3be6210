"""A manuscript's chapters become the reader's chapter RTF, each with its title."""

import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

from . import headings, tools
from .errors import KitError

sys.path.insert(0, str(tools.RTFGEN_DIR))
import rtfgen  # noqa: E402

KINDS = (".txt", ".md", ".rtf", ".odt", ".docx")


class Chapter:
    def __init__(self, source, rtf, title):
        self.source, self.rtf, self.title = source, rtf, title


def title_from_name(path):
    return " ".join(re.split(r"[_\s]+", path.stem)).strip()


def light_markup(text, path):
    """The chapter source as rtfgen reads it: blanks trimmed, a '# ' heading from the file name
    when the text has none, and in Markdown the lines of one paragraph joined."""
    if text.startswith("\ufeff"):
        text = text[1:]
    lines = [line.strip() for line in text.replace("\r\n", "\n").split("\n")]
    if path.suffix.lower() == ".md":
        joined = []
        for line in lines:
            if (line and joined and joined[-1] and not _marked(line) and not _marked(joined[-1])):
                joined[-1] += " " + line
            else:
                joined.append(line)
        lines = joined
    first = next((line for line in lines if line), "")
    if not first.startswith("# "):
        lines.insert(0, "# " + title_from_name(path))
        lines.insert(1, "")
    return "\n".join(lines) + "\n"


def _marked(line):
    return line.startswith(("#", ">", "[^"))


def convert(path, number, book, work):
    """Chapter `number` of the book from the file at `path`, written to work/TRIALn.rtf."""
    path = pathlib.Path(path)
    kind = path.suffix.lower()
    target = work / f"TRIAL{number}.rtf"
    if not path.is_file():
        raise KitError(f"{path}: no such chapter file")
    if kind in (".txt", ".md"):
        try:
            text = path.read_bytes().decode("utf-8")
        except UnicodeDecodeError as e:
            raise KitError(f"{path}: is not UTF-8 text (byte {e.start})")
        try:
            data = rtfgen.render_source(light_markup(text, path), path.name, number, book)
        except rtfgen.SourceError as e:
            raise KitError(str(e))
        target.write_bytes(data)
    elif kind == ".rtf":
        shutil.copyfile(path, target)
    elif kind in (".odt", ".docx"):
        _libreoffice_to_rtf(path, target)
    else:
        raise KitError(f"{path}: chapters are {', '.join(KINDS)} files")
    title = headings.first_heading(target.read_bytes()) or title_from_name(path)
    return Chapter(path, target, title)


def _libreoffice_to_rtf(path, target):
    office = tools.libreoffice()
    with tempfile.TemporaryDirectory(prefix="bookkit-office-") as out:
        # A profile of its own, so a LibreOffice the publisher has open does not take the job.
        profile = pathlib.Path(out) / "profile"
        result = subprocess.run(
            [office, f"-env:UserInstallation={profile.as_uri()}", "--headless",
             "--convert-to", "rtf:Rich Text Format", "--outdir", out, str(path.resolve())],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        made = pathlib.Path(out) / (path.stem + ".rtf")
        if result.returncode != 0 or not made.exists():
            raise KitError(f"{path}: LibreOffice could not convert it to RTF: "
                           f"{result.stdout.strip() or 'no output'}")
        shutil.copyfile(made, target)
