"""A small W3C WebDriver client over HTTP (standard library only)."""
import concurrent.futures
import json
import os
import signal
import socket
import subprocess
import time
import urllib.error
import urllib.request

import signal_watch
import timing
from processes import stop


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def listening_inodes(port):
    """The socket inodes listening on TCP `port` (IPv4 and IPv6), from /proc/net."""
    found = set()
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(table) as f:
                next(f)
                for line in f:
                    cols = line.split()
                    if cols[3] == "0A" and int(cols[1].rsplit(":", 1)[1], 16) == port:
                        found.add(cols[9])
        except OSError:
            pass
    return found


def holds_socket(pid, inodes):
    """Whether the process `pid` has one of the sockets `inodes` open."""
    want = {f"socket:[{i}]" for i in inodes}
    try:
        for fd in os.listdir(f"/proc/{pid}/fd"):
            try:
                if os.readlink(f"/proc/{pid}/fd/{fd}") in want:
                    return True
            except OSError:
                pass
    except OSError:
        pass
    return False


class WebDriverError(Exception):
    pass


class BrowserUnreachable(WebDriverError):
    """The browser the driver launched told that the driver cannot reach it (`unreachable` of Driver):
    the session would never come."""


class DriverGone(Exception):
    """The driver's process ended while a road still talked to it (its port then refuses): not an
    answer of the page, so no wait asks again."""


def how_driver_ended(code, pid):
    """The driver's exit told for a person: its code, or the signal that ended it and who sent it when
    the run keeps the kernel's word (signal_watch)."""
    if code is not None and code < 0:
        try:
            name = signal.Signals(-code).name
        except ValueError:
            name = f"signal {-code}"
        return f"ended by {name}" + signal_watch.told(pid)
    return f"exited with code {code}"


class Driver:
    """Starts WebKitWebDriver and one session that launches `binary`."""

    # A free port is only free when it is read: another suite starting at the same moment may be
    # handed it too, or an outgoing connection take it, before this driver binds it. The driver
    # that loses exits, and a /status answered on its port would come from the other suite's
    # driver. So the port counts as this driver's only once the kernel shows this process
    # listening on it; a driver that exits first is started again on another port.
    STARTS = 5

    SESSION_TIMEOUT = 120

    def __init__(self, binary, env, args=(), no_session=None, unreachable=None):
        """`no_session`: called when the session never came, before the driver (and the browser it
        started) is stopped, to look at what the browser was doing. `unreachable`: asked while the
        session is awaited; a text from it (the browser telling it cannot be reached) ends the wait
        at once with BrowserUnreachable."""
        log = os.environ.get("VANTORY_E2E_DRIVER_LOG")
        self._log = open(log, "a") if log else None
        self.proc = None
        self.session = None
        try:
            with timing.step("driver: start"):
                self._start(env)
            caps = {"capabilities": {"alwaysMatch": {
                "webkitgtk:browserOptions": {"binary": binary, "args": list(args)}}}}
            value = self._new_session(caps, unreachable)
            self.session = value["sessionId"]
        except BaseException as e:
            if no_session is not None and self.proc is not None and not isinstance(e, BrowserUnreachable):
                no_session()
            self.close()  # no driver left behind by a session that never came
            raise

    def _new_session(self, caps, unreachable):
        """POST /session, its answer awaited beside the browser's word on whether it can be reached."""
        if unreachable is None:
            return self._call("POST", "/session", caps, timeout=self.SESSION_TIMEOUT)
        with concurrent.futures.ThreadPoolExecutor(1) as pool:
            answer = pool.submit(self._call, "POST", "/session", caps, self.SESSION_TIMEOUT)
            try:
                while True:
                    try:
                        return answer.result(timeout=0.2)
                    except concurrent.futures.TimeoutError:
                        why = unreachable()
                        if why:
                            raise BrowserUnreachable(why) from None
            finally:
                if not answer.done():
                    stop(self.proc, grace=0)  # the call then ends with the driver's connection

    def _start(self, env):
        for _ in range(self.STARTS):
            self.port = free_port()
            self.base = f"http://127.0.0.1:{self.port}"
            self.proc = subprocess.Popen(
                ["WebKitWebDriver", f"--port={self.port}"], env=env,
                stdout=subprocess.DEVNULL, stderr=self._log or subprocess.DEVNULL)
            if self._wait_ready():
                return
        raise WebDriverError(f"WebKitWebDriver could not listen on a port of its own in {self.STARTS} starts")

    def _wait_ready(self):
        """True once this driver listens on its port and answers /status there; False when it
        exited first (the port was taken)."""
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                return False
            if holds_socket(self.proc.pid, listening_inodes(self.port)):
                try:
                    self._call("GET", "/status", timeout=5)
                    return True
                except (urllib.error.URLError, ConnectionError, OSError):
                    pass
            time.sleep(0.1)
        raise WebDriverError("WebKitWebDriver did not start")

    def _call(self, method, path, body=None, timeout=60):
        data = None if body is None else json.dumps(body).encode()
        req = urllib.request.Request(self.base + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=timeout) as resp:
                return json.loads(resp.read().decode())["value"]
        except urllib.error.HTTPError as e:
            detail = e.read().decode(errors="replace")
            raise WebDriverError(f"{method} {path}: {e.code} {detail}") from None
        except (urllib.error.URLError, ConnectionError) as e:
            self._gone(method, path, e)
            raise

    def _gone(self, method, path, error):
        """Raises DriverGone, telling how the driver ended, when a call failed because it had; a driver
        that still runs leaves the call's own error. Its port closes as the process ends, a moment
        before its end can be read: waited for briefly."""
        if self.proc is None or self.session is None:
            return
        if self.proc.poll() is None and holds_socket(self.proc.pid, listening_inodes(self.port)):
            return
        try:
            code = self.proc.wait(5)
        except subprocess.TimeoutExpired:
            return
        raise DriverGone(f"{method} {path}: {error}: WebKitWebDriver (pid {self.proc.pid}, port {self.port}) had "
                         f"{how_driver_ended(code, self.proc.pid)}") from error

    def cmd(self, method, path, body=None, timeout=60):
        return self._call(method, f"/session/{self.session}{path}", body, timeout)

    def execute(self, script, *args):
        return self.cmd("POST", "/execute/sync", {"script": script, "args": list(args)})

    def execute_async(self, script, *args, timeout=30):
        """`script` gets its arguments and, last, the callback `done`."""
        return self.cmd("POST", "/execute/async", {"script": script, "args": list(args)}, timeout=timeout)

    def invoke(self, cmd, args=None):
        """Runs window.__vantory.invoke in the page: {"ok": value} or {"err": text}."""
        return self.execute_async(
            "const done = arguments[arguments.length - 1];"
            "window.__vantory.invoke(arguments[0], arguments[1])"
            ".then(v => done({ok: v === undefined ? null : v}), e => done({err: String(e && e.message), "
            "isError: e instanceof Error}));", cmd, args or {})

    def window_handles(self):
        return self.cmd("GET", "/window/handles")

    def switch_to(self, handle):
        self.cmd("POST", "/window", {"handle": handle})

    def close(self):
        try:
            if getattr(self, "session", None):
                with timing.step("driver: session delete"):
                    self.cmd("DELETE", "", timeout=20)
        except Exception:
            pass
        if self.proc is not None:
            with timing.step("driver: stop"):
                stop(self.proc, grace=10)
        if self._log:
            self._log.close()
