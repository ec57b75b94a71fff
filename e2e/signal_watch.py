"""Who sent the signal that ended a process of the run: a SIGKILL cannot be caught, a crash or a SIGTERM
leaves only an exit code, and neither says who or why. The kernel tells each signal it sends (the
signal_generate trace event, with the sending thread and its process); this run keeps those of the
signals that end a process by default (not SIGCHLD, SIGURG, SIGWINCH, the stop and continue signals,
nor the user signals and alarms programs keep for themselves) in a trace instance of its own, made
where the run may (root, with tracefs mounted), else nothing is kept and nothing is told.

    start()          the instance made (once per process); stop() removes it
    sent_to(pid)     the trace's lines of those signals sent to `pid`: who sent each, which and when
"""
import contextlib
import os

TRACEFS = "/sys/kernel/tracing"
# SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGKILL, SIGSEGV, SIGPIPE, SIGTERM,
# SIGXCPU, SIGXFSZ, SIGSYS.
ENDING = (1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 15, 24, 25, 31)
_instance = []


def _write(path, text):
    with open(path, "w") as f:
        f.write(text)


def start():
    if _instance:
        return
    path = os.path.join(TRACEFS, "instances", f"vantory-e2e-{os.getpid()}")
    try:
        os.mkdir(path)
    except OSError:
        return
    event = os.path.join(path, "events", "signal", "signal_generate")
    # A few hundred short lines a run: a small buffer of each processor's instead of the default
    # megabyte and more, as every desktop file of a run holds one at once.
    with contextlib.suppress(OSError):
        _write(os.path.join(path, "buffer_size_kb"), "64")
    try:
        _write(os.path.join(event, "filter"), " || ".join(f"sig == {s}" for s in ENDING))
        # The sender's process beside its thread (a thread's name alone, "gmain", says little).
        with contextlib.suppress(OSError):
            _write(os.path.join(path, "options", "record-tgid"), "1")
        _write(os.path.join(event, "enable"), "1")
    except OSError:
        with contextlib.suppress(OSError):
            os.rmdir(path)
        return
    _instance.append(path)


def stop():
    while _instance:
        path = _instance.pop()
        with contextlib.suppress(OSError):
            _write(os.path.join(path, "events", "signal", "signal_generate", "enable"), "0")
        with contextlib.suppress(OSError):
            os.rmdir(path)


def sent_to(pid):
    if not _instance or not pid:
        return []
    try:
        with open(os.path.join(_instance[0], "trace")) as f:
            return [line.strip() for line in f if not line.startswith("#") and f" pid={pid} " in line]
    except OSError:
        return []


def told(pid):
    """sent_to(pid) as lines for a failure's text ("" when the trace holds none)."""
    return "".join(f"\n  sent: {line}" for line in sent_to(pid))
