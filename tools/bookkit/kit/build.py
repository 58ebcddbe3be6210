"""bookkit build: checks the folder, then builds the book's reader and its Debian package into
DIR/build, everything named after the book's id."""

import pathlib
import shutil
import subprocess

from . import bookinfo, check, tools
from .errors import KitError


def run(args):
    book_dir = pathlib.Path(args.dir).resolve()
    if not book_dir.is_dir():
        raise KitError(f"{book_dir} is not a folder")
    problems = check.check(book_dir)
    if problems:
        for line in problems:
            print(line)
        raise KitError(f"{book_dir} is not ready to build: {len(problems)} "
                       f"problem{'s' if len(problems) > 1 else ''} (see above)")
    info = bookinfo.read(book_dir / bookinfo.FILE)
    book_id = info["id"]
    build = book_dir / "build"
    configure = ["cmake", "-S", str(tools.REPO), "-B", str(build), "-G", "Ninja",
                 "-DCMAKE_BUILD_TYPE=Release", f"-DQUILLMERE_BOOK_DIR={book_dir}",
                 "-DQUILLMERE_TESTS=OFF", "-DQUILLMERE_BENCH=OFF",
                 # Only the book's own part is built; the rest is linked as the project built it.
                 f"-DQUILLMERE_PARTS={tools.parts()}"]
    if shutil.which("ccache"):
        configure.append("-DCMAKE_CXX_COMPILER_LAUNCHER=ccache")
    step(configure, "configuring the build")
    jobs = ["-j", str(args.jobs)] if args.jobs else []
    step(["cmake", "--build", str(build), *jobs], "building the reader")
    # The package is made in the build folder; CPack's scratch files stay under it.
    for old in build.glob(f"{book_id}_*.deb"):
        old.unlink()
    step(["cpack", "--config", str(build / "CPackConfig.cmake"), "-B", str(build)],
         "making the package", cwd=build)
    program = build / "bin" / book_id
    packages = sorted(build.glob(f"{book_id}_*.deb"))
    if not program.exists() or not packages:
        raise KitError(f"the build made no program {program.name} or no package {book_id}_*.deb")
    print(f"{program}")
    print(f"{packages[-1]}")
    return 0


def step(command, what, cwd=None):
    print(f"  {what}")
    log = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                         cwd=cwd)
    if log.returncode != 0:
        tail = "\n".join(log.stdout.splitlines()[-40:])
        raise KitError(f"{what} failed:\n{tail}")
