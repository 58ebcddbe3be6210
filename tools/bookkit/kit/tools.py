"""The programs the kit runs: the generators of this repository, the project's own built tools
(the skin painter and the reader's text dump), pandoc and LibreOffice."""

import os
import pathlib
import shutil
import subprocess
import sys

from .errors import KitError

REPO = pathlib.Path(__file__).resolve().parents[3]
PAGEGEN = REPO / "tools" / "pagegen" / "pagegen.py"


def _built(name):
    """A tool of the project's build. BOOKKIT_TOOLS names a folder holding the built tools,
    used as they are; otherwise the repository's build/ is brought up to date for them (and
    configured as scripts/run.sh does when it does not exist yet)."""
    given = os.environ.get("BOOKKIT_TOOLS")
    if given:
        path = pathlib.Path(given) / name
        if not os.access(path, os.X_OK):
            raise KitError(f"{path} is not there; BOOKKIT_TOOLS names the folder of the built "
                           "tools (skinpaint, rtftext)")
        return path
    build = REPO / "build"
    if not (build / "CMakeCache.txt").exists():
        _run(["cmake", "-S", str(REPO), "-B", str(build), "-G", "Ninja",
              "-DCMAKE_BUILD_TYPE=Release"], "configuring the project's build for its tools")
    _run(["cmake", "--build", str(build), "--target", "skinpaint", "rtftext"],
         "building the skin painter and the text dump")
    return build / "bin" / name


def parts():
    """The build of the project whose book-independent part (cmake/Parts.cmake) every book's
    build links, so that a book compiles only its own part. BOOKKIT_PARTS names such a build,
    used as it is; otherwise the repository's build/ is brought up to date for it (and
    configured as scripts/run.sh does when it does not exist yet)."""
    given = os.environ.get("BOOKKIT_PARTS")
    if given:
        path = pathlib.Path(given).resolve()
        if not (path / "QuillmereParts.cmake").exists():
            raise KitError(f"{path} is not a build of the project; BOOKKIT_PARTS names one")
        return path
    build = REPO / "build"
    if not (build / "CMakeCache.txt").exists():
        _run(["cmake", "-S", str(REPO), "-B", str(build), "-G", "Ninja",
              "-DCMAKE_BUILD_TYPE=Release"], "configuring the project's build")
    _run(["cmake", "--build", str(build), "--target", "quillmere_parts"],
         "building the reader's book-independent part")
    return build


def _run(command, what):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        sys.stderr.write(result.stdout)
        raise KitError(f"{what} failed")


def skinpaint():
    return _built("skinpaint")


def rtftext():
    return _built("rtftext")


def libreoffice():
    """The LibreOffice program, or a KitError saying how to get it."""
    for name in ("soffice", "libreoffice"):
        found = shutil.which(name)
        if found:
            return found
    raise KitError("LibreOffice is not installed, and the kit turns manuscripts into RTF with "
                   "it; install it (Debian: apt-get install --no-install-recommends "
                   "libreoffice-writer-nogui) or give the chapters as .rtf")


def pandoc():
    """The pandoc program, which reads every manuscript format but RTF."""
    found = shutil.which("pandoc")
    if found:
        return found
    raise KitError("pandoc is not installed, and the kit reads manuscripts with it; install it "
                   "(Debian: apt-get install pandoc) or give the chapters as .rtf")
