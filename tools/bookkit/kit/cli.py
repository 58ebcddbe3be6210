"""The command line of the kit."""

import argparse
import os
import sys

from . import runner
from .errors import KitError


def parser():
    ap = argparse.ArgumentParser(
        prog="bookkit", description="From a manuscript to a book's own reader and package.")
    verbs = ap.add_subparsers(dest="verb", required=True)
    new = verbs.add_parser("new", help="make a complete book folder from a manuscript")
    new.add_argument("dir", metavar="DIR")
    new.add_argument("--title", required=True)
    new.add_argument("--subtitle", help="a line under the title in the pictures")
    new.add_argument("--author", required=True)
    new.add_argument("--publisher", required=True)
    new.add_argument("--id", help="the program's and package's name (default: from the title)")
    new.add_argument("--mark", help="the letter in the icon (default: the title's first)")
    new.add_argument("--cover", metavar="IMAGE",
                     help="the publisher's picture (JPEG or PNG) as the ground of the splash and "
                          "the menu, scaled and cropped to each window")
    new.add_argument("--colours", metavar="GROUND,ORNAMENT",
                     help="the pictures' ground and ornament colours as #rrggbb,#rrggbb "
                          "(default: the reader's own ink blue and gilt)")
    new.add_argument("--version", help="the package's version (default: 1.0.0)")
    new.add_argument("--maintainer", help="who answers for the package: \"Name <address>\"")
    new.add_argument("--replace", action="store_true",
                     help="make the book again in a folder that already holds one")
    new.add_argument("--split-at", choices=("1", "2", "none"),
                     help="a chapter per heading of this level or above (default: 1 for a "
                     "single manuscript file, none for several)")
    new.add_argument("chapters", metavar="MANUSCRIPT", nargs="+",
                     help=".docx, .odt, .rtf, .epub, .html, .md or .txt, in reading order")
    check = verbs.add_parser("check", help="report every problem of a book folder")
    check.add_argument("dir", metavar="DIR")
    check.add_argument("--accept-losses", action="store_true",
                       help="pass a book that the reader will not show whole")
    build = verbs.add_parser("build", help="check, then build the reader and its package")
    build.add_argument("dir", metavar="DIR")
    build.add_argument("--jobs", type=int, help="parallel compile jobs")
    # What the CMake build asks of the kit, so that it reads book.ini as check does.
    info = verbs.add_parser("info", help="the fields of DIR/book.ini as the build reads them "
                            "(JSON)")
    info.add_argument("dir", metavar="DIR")
    files = verbs.add_parser("package-files", help="write the desktop entry, AppStream data, "
                             "copyright, changelog and manual page of the book into OUT")
    files.add_argument("dir", metavar="DIR")
    files.add_argument("out", metavar="OUT")
    files.add_argument("--id", required=True, help="the book's id as the build has it")
    return ap


def main(argv):
    args = parser().parse_args(argv)
    runner.catch_signals()
    try:
        if args.verb == "new":
            from . import new
            return new.run(args)
        if args.verb == "check":
            from . import check
            return check.run(args)
        if args.verb == "info":
            from . import bookinfo
            return bookinfo.run(args)
        if args.verb == "package-files":
            from . import packagefiles
            return packagefiles.run(args)
        from . import build
        return build.run(args)
    except KitError as e:
        print(f"bookkit: {e}", file=sys.stderr)
        return 1
    except runner.Interrupted as e:
        print(f"bookkit: {e}", file=sys.stderr)
        return 128 + e.number
    except OSError as e:
        # A file the system refuses (a name too long, a full disk, no permission): one sentence.
        where = f"{e.filename}: " if e.filename else ""
        print(f"bookkit: {where}{e.strerror or e}", file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        return 130
    except OSError as e:
        where = f"{e.filename}: " if e.filename else ""
        print(f"bookkit: {where}{e.strerror or e}", file=sys.stderr)
        return 1
    except Exception as e:  # a fault of the kit itself: one line, not a traceback
        if os.environ.get("BOOKKIT_TRACEBACK"):
            raise
        print(f"bookkit: the kit failed ({type(e).__name__}: {e}); nothing was changed",
              file=sys.stderr)
        return 1
