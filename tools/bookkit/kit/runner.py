"""The converters the kit runs, each bounded in time and memory, and the kit's own end on a
signal: a terminating signal ends the converter's whole process group and unwinds the kit, so
that every scratch folder goes on every way out."""

import os
import resource
import signal
import subprocess

from .errors import KitError

# Bounds of one converter run, generous for a book of a few hundred pages. BOOKKIT_SECONDS
# lowers the time bound (the tests use it to reach the bound quickly); it never raises it.
SECONDS = 300
MEMORY = 2 * 1024 * 1024 * 1024


class Interrupted(Exception):
    """A terminating signal reached the kit; `outcome` says what it leaves."""

    def __init__(self, number):
        super().__init__(number)
        self.number = number
        self.outcome = "nothing was changed"

    def __str__(self):
        return f"stopped by signal {self.number}; {self.outcome}"


def _raise(number, _frame):
    raise Interrupted(number)


def catch_signals():
    """Turns SIGTERM, SIGHUP and SIGINT into Interrupted, so that `finally` clean-ups run."""
    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(number, _raise)


class Quiet:
    """A stretch no signal interrupts (the few renames that swap a folder into place): signals
    arriving during it are held and delivered at its end."""

    SIGNALS = {signal.SIGTERM, signal.SIGHUP, signal.SIGINT}

    def __enter__(self):
        self.old = signal.pthread_sigmask(signal.SIG_BLOCK, self.SIGNALS)
        return self

    def __exit__(self, *exc):
        signal.pthread_sigmask(signal.SIG_SETMASK, self.old)
        return False


def seconds():
    try:
        given = int(os.environ.get("BOOKKIT_SECONDS", SECONDS))
    except ValueError:
        given = SECONDS
    return max(1, min(SECONDS, given))


def _limits(memory):
    def apply():
        # Address space, not resident size: what a runaway parser asks for is refused early.
        resource.setrlimit(resource.RLIMIT_AS, (memory, memory))
        cpu = seconds() + 5
        resource.setrlimit(resource.RLIMIT_CPU, (cpu, cpu))
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    return apply


def run(command, what, memory=MEMORY, cwd=None, env=None):
    """Runs a converter in a process group of its own under the time and memory bounds; its
    standard output when it succeeds, a KitError naming `what` (with the last line it wrote on
    either stream) otherwise. The group is killed on every way out, a signal to the kit
    included."""
    limit = seconds()
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, cwd=cwd, env=env,
                               start_new_session=True, preexec_fn=_limits(memory))
    try:
        output, errors = process.communicate(timeout=limit)
    except subprocess.TimeoutExpired:
        raise KitError(f"{what} took longer than {limit} s, the kit's bound for one "
                       "conversion; the manuscript is too large or malformed") from None
    finally:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass
        process.wait()
    text = output.decode("utf-8", "replace")
    if process.returncode != 0:
        text = text + "\n" + errors.decode("utf-8", "replace")
        if process.returncode in (-signal.SIGKILL, -signal.SIGXCPU, -signal.SIGSEGV,
                                  -signal.SIGABRT) or "out of memory" in text.lower() or \
                "heap overflow" in text.lower() or "bad_alloc" in text:
            raise KitError(f"{what} stopped at the kit's bound of {MEMORY // 2**30} GB of memory "
                           f"and {limit} s; the manuscript is too large or malformed")
        last = text.strip().splitlines()[-1] if text.strip() else f"exit {process.returncode}"
        raise KitError(f"{what} failed: {last}")
    return text
