"""Ending the helper processes a suite started (a driver, a keyring daemon, the
desktop's servers): asked first, killed only when they outlast the grace; and
the processes a program started."""
import os
import subprocess


def stop(*procs, grace=10):
    """SIGTERM to each of `procs`, then waits up to `grace` seconds for each; one
    still running after that gets SIGKILL. All are asked before any is waited on,
    so their shutdowns overlap."""
    for p in procs:
        p.terminate()
    for p in procs:
        try:
            p.wait(grace)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()


def child_processes(pid, name):
    """The processes started by `pid` whose name (as /proc gives it, 15 characters) is `name`."""
    found = []
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/children") as f:
            for child in f.read().split():
                with open(f"/proc/{child}/comm") as c:
                    if c.read().strip() == name:
                        found.append(int(child))
    return found
