"""An app's end: which processes are the app's and its wrapper's (a pid with its start, never a
pid alone), the app asked to end and waited for until it is gone, and how it ended, told for a
person."""
import contextlib
import os
import signal
import time

import signal_watch
import timing
from desktop import bus_name_pid


# The session bus name the app holds while it runs: a launch while an ending app still holds it
# would hand itself to that one as a second instance.
APP_BUS_NAME = "app.vantory.desktop"


def running(pid):
    """Whether the process runs: not ended, nor ended and not yet reaped (where nothing reaps an
    orphan, it stays a zombie)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def start_of(pid):
    """When the process `pid` started (clock ticks since boot), or None when there is none: with the
    pid, it names one process, where a pid alone may since have been given to another."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return int(f.read().rsplit(")", 1)[1].split()[19])
    except (OSError, ValueError, IndexError):
        return None


def runs_binary(pid, binary):
    """Whether the process `pid` runs the program file `binary`."""
    try:
        return os.path.realpath(f"/proc/{pid}/exe") == os.path.realpath(binary)
    except OSError:
        return False


class Known:
    """The app's process and its wrapper's, each known by pid and start: a busy machine hands its
    pids out again within minutes (pid_max 32,768 and many suites spawning), so a pid read later
    may name another process, which must never be waited for nor sent a signal. Read while the app
    surely runs (its page loaded); `None` pids where it did not run the app's binary."""

    def __init__(self, pid, binary):
        self.pid = pid if pid and runs_binary(pid, binary) else None
        self.wrapper = wrapper_of(self.pid) if self.pid else None
        self.starts = {p: start_of(p) for p in (self.pid, self.wrapper) if p}


def wrapper_of(pid):
    """The app_wrapper.sh process that started the app `pid`, while it still runs (None once the
    driver's end took it)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            parent = int(f.read().rsplit(")", 1)[1].split()[1])
        with open(f"/proc/{parent}/cmdline", "rb") as f:
            return parent if b"app_wrapper.sh" in f.read() else None
    except (OSError, ValueError, IndexError):
        return None


class Ending:
    """An app asked to end (SIGTERM) that may still be going: a process lingers while its threads
    finish what they were doing, its wrapper (when the driver's end left it running) then records
    the exit, and the session bus lets go of the app's name once it has seen the connection close."""

    def __init__(self, known, env, exit_file, app_binary):
        """`known`: the app's and its wrapper's pids and starts, as read while the app surely ran."""
        self.pid, self.wrapper = known.pid, known.wrapper
        self.starts = known.starts
        self.env, self.exit_file, self.app_binary = env, exit_file, app_binary
        self.kill_at = time.monotonic() + 10
        self.give_up_at = self.kill_at + 10

    def alive(self, pid):
        return bool(pid) and self.starts.get(pid) is not None and start_of(pid) == self.starts[pid] and running(pid)

    def signal(self, sig):
        """`sig` to the app, only while its pid still names it and it runs the app's binary."""
        if self.alive(self.pid) and runs_binary(self.pid, self.app_binary):
            with contextlib.suppress(OSError):
                os.kill(self.pid, sig)

    def gone(self):
        if any(self.alive(p) for p in (self.pid, self.wrapper)):
            return False
        return bus_name_pid(self.env, APP_BUS_NAME) != self.pid

    def forget(self):
        remove_exit_files(self.exit_file)


def how_ended(code, pid=None):
    """The wrapper's exit code told for a person: the signal that ended the app (the shell's 128 + N)
    and who sent it to `pid` when the run keeps the kernel's word (signal_watch); or "still running"."""
    if code is None:
        return "still running"
    if code > 128:
        with contextlib.suppress(ValueError):
            return f"{code} (ended by {signal.Signals(code - 128).name})" + signal_watch.told(pid)
    return str(code)


def remove_exit_files(exit_file):
    """The exit code and pid the wrapper wrote for a launch, removed so the next launch in the same
    folder reads only its own."""
    for name in (exit_file, exit_file + ".pid"):
        with contextlib.suppress(OSError):
            os.remove(name)


ENDING = []


def ended_apps_gone():
    """Waits until every app asked to end is gone (killing one still there after 10 s; one whose
    exit is still not told 10 s later is let go)."""
    with timing.step("app close: gone"):
        while ENDING:
            ending = ENDING[0]
            now = time.monotonic()
            if ending.gone() or now >= ending.give_up_at:
                ending.forget()
                ENDING.pop(0)
                continue
            if now >= ending.kill_at:
                ending.signal(signal.SIGKILL)
                ending.kill_at = float("inf")
            time.sleep(0.02)
