"""Reading the files the kit takes in: a manuscript, its pictures, the pages' sources and every
file of a book folder. Each is opened without following a link, must be a regular file (a FIFO
would block the kit, a device would never end) and is read up to a stated size only."""

import os
import stat

from .errors import KitError

# Bounds of a single read; past them the file is refused, never read on.
MANUSCRIPT_LIMIT = 50 * 1024 * 1024
PICTURE_LIMIT = 20 * 1024 * 1024
BOOK_FILE_LIMIT = 64 * 1024 * 1024
PAGE_SOURCE_LIMIT = 1024 * 1024

_FLAGS = os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC | getattr(os, "O_NOCTTY", 0)


def megabytes(limit):
    return f"{limit // (1024 * 1024)} MB"


def _kind(mode):
    if stat.S_ISDIR(mode):
        return "a folder"
    if stat.S_ISFIFO(mode):
        return "a named pipe"
    if stat.S_ISCHR(mode) or stat.S_ISBLK(mode):
        return "a device"
    if stat.S_ISSOCK(mode):
        return "a socket"
    return "not a regular file"


def refusal(name, error):
    """The sentence for a file that could not be opened as a regular file."""
    if isinstance(error, OSError) and error.errno == 40:  # ELOOP: the last part is a link
        return f"{name}: is a link; the kit reads only regular files, not what a link points at"
    if isinstance(error, FileNotFoundError):
        return f"{name}: no such file"
    if isinstance(error, NotADirectoryError):
        return f"{name}: a part of its path is not a folder"
    if isinstance(error, PermissionError):
        return f"{name}: cannot be read (permission denied)"
    if isinstance(error, OSError):
        return f"{name}: cannot be read ({error.strerror or error})"
    return f"{name}: {error}"


def _open_parts(path, anchor=None):
    """A descriptor of path opened with no link followed in the parts below `anchor` (a folder
    the caller trusts, such as the book folder); without an anchor, only the last part is
    checked."""
    path = os.fspath(path)
    if anchor is None:
        return os.open(path, _FLAGS)
    anchor = os.fspath(anchor)
    relative = os.path.relpath(path, anchor)
    parts = relative.split(os.sep)
    if relative.startswith("..") or os.path.isabs(relative):
        return os.open(path, _FLAGS)
    fd = os.open(anchor, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
    try:
        for part in parts[:-1]:
            nxt = os.open(part, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW | os.O_CLOEXEC,
                          dir_fd=fd)
            os.close(fd)
            fd = nxt
        return os.open(parts[-1], _FLAGS, dir_fd=fd)
    finally:
        os.close(fd)


def read_regular(path, limit, name=None, anchor=None):
    """The bytes of a regular file at `path`, or a KitError naming it (as `name`, default the
    path): a link, a FIFO, a device, a folder or a file past `limit` bytes is refused."""
    name = name or os.fspath(path)
    try:
        fd = _open_parts(path, anchor)
    except OSError as e:
        raise KitError(refusal(name, e)) from None
    try:
        info = os.fstat(fd)
        if not stat.S_ISREG(info.st_mode):
            raise KitError(f"{name}: is {_kind(info.st_mode)}; the kit reads only regular files")
        if info.st_size > limit:
            raise KitError(f"{name}: is larger than {megabytes(limit)}, more than the kit takes "
                           "for one file")
        chunks, total = [], 0
        while True:
            chunk = os.read(fd, min(1 << 20, limit + 1 - total))
            if not chunk:
                break
            chunks.append(chunk)
            total += len(chunk)
            if total > limit:  # it grew while being read
                raise KitError(f"{name}: is larger than {megabytes(limit)}, more than the kit "
                               "takes for one file")
        return b"".join(chunks)
    except OSError as e:
        raise KitError(refusal(name, e)) from None
    finally:
        os.close(fd)


def entry_kind(path):
    """None for a regular file, else what it is instead ("a link", "a named pipe", ...), looked
    at without following a link."""
    try:
        mode = os.lstat(path).st_mode
    except FileNotFoundError:
        return "missing"
    if stat.S_ISLNK(mode):
        return "a link"
    if stat.S_ISREG(mode):
        return None
    return _kind(mode)


def is_real_folder(path):
    """True for a folder that is not a link to one."""
    try:
        return stat.S_ISDIR(os.lstat(path).st_mode)
    except OSError:
        return False
