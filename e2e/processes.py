"""Ending the helper processes a suite started (a driver, a keyring daemon, the
desktop's servers): asked first, killed only when they outlast the grace."""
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
