"""What a real-app benchmark starts with: the app, host and cloud arguments, the
check for the desktop's tools, a session bus of its own (the script runs itself
again under dbus-run-session) and the desktop, keyring and cloud service."""
import argparse
import os
import sys
from contextlib import contextmanager

from desktop import Desktop, SYSTEM_PYTHON, missing_tools
from keyring import Keyring


def bench_arguments(doc):
    parser = argparse.ArgumentParser(description=doc)
    for name in ("app", "host", "cloud"):
        parser.add_argument(f"--{name}", required=True)
    return parser


@contextmanager
def bench_session(what, script, cloud_bin):
    """Yields (desktop, cloud service), or None after printing why the figures cannot be taken here."""
    missing = missing_tools() + [p for p in ("/usr/bin/gnome-keyring-daemon",) if not os.path.exists(p)]
    if missing:
        print(f"SKIPPED: {what} need {', '.join(missing)}")
        yield None
        return
    if os.environ.get("VANTORY_E2E_PRIVATE_BUS") != "1":
        os.execvpe("dbus-run-session", ["dbus-run-session", "--", SYSTEM_PYTHON, os.path.abspath(script),
                                        *sys.argv[1:]], dict(os.environ, VANTORY_E2E_PRIVATE_BUS="1"))
    from cloud_service import CloudService
    desktop = Desktop()
    keyring = cloud = None
    try:
        keyring = Keyring(desktop.env)
        cloud = CloudService(os.path.abspath(cloud_bin))
        yield desktop, cloud
    finally:
        if cloud:
            cloud.stop()
        if keyring:
            keyring.close()
        desktop.close()
