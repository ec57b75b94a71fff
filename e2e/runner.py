"""How a desktop test file or benchmark runs: the --app/--host/--cloud arguments,
the check for the desktop's tools (printing "SKIPPED: ..." when one is missing),
a session bus and runtime folder of its own (the script runs itself again under
dbus-run-session), and the desktop, keyring and local cloud service it runs on. A test file runs in a
zone where it is about 13:00 (unless TZ is given), so that "earlier today" in a
fixture is today at any hour of the machine's clock.

A test file:

    from runner import DeviceCase, desktop_module, main
    APP = HOST = CLOUD_BIN = None           # set before the first test runs
    DESKTOP = KEYRING = CLOUD = None
    setUpModule, tearDownModule = desktop_module(__name__)
    ...
    if __name__ == "__main__":
        sys.exit(main("calendar end-to-end tests"))

A benchmark (`baseline`: also runs another build's app in turn, bench_builds):

    args = bench_arguments(__doc__, baseline=True).parse_args()
    stage = bench_stage("dashboard figures", __file__, args.cloud)
    if stage is None:
        return 0
    with stage:
        ... stage.desktop, stage.cloud ...
"""
import argparse
import atexit
import concurrent.futures
import os
import shutil
import sys
import tempfile
import time
import unittest
from datetime import datetime, timezone

import signal_watch
import timing
from desktop import Desktop, SYSTEM_PYTHON, missing_tools
from keyring import DAEMON as KEYRING_DAEMON, Keyring
from signed_in_device import signed_in_device

# What main() was given: app, host and (for a file with a cloud service) cloud_bin, as absolute paths.
ARGUMENTS = {}
# The Stage the module set-up of the running test file made (None outside one).
STAGE = None


def afternoon_zone():
    """A fixed-offset zone where it is about 13:00 now (Etc/GMT-N is N hours east)."""
    offset = 13 - datetime.now(timezone.utc).hour
    return "Etc/GMT" if offset == 0 else f"Etc/GMT{-offset:+d}"


def needs(keyring=True):
    """The programs missing here for a run on the desktop (with the keyring)."""
    return missing_tools() + ([KEYRING_DAEMON] if keyring and not os.path.exists(KEYRING_DAEMON) else [])


def private_bus(script):
    """Runs `script` again on a session bus of its own, with a runtime folder of its own
    (XDG_RUNTIME_DIR, removed when the run ends), unless this process already is.

    The folder is the bus's as much as the run's: the accessibility bus the app's toolkit asks the
    session bus for is started with the bus's environment and puts its socket in
    $XDG_RUNTIME_DIR/at-spi/bus, and without that variable in ~/.cache/at-spi/bus, one path for
    every run on the machine. Runs started at once then took that path from each other: a
    registry the one's bus started found the other's bus there, its name taken, and ended at
    once, and the bus that had started it, still waiting for the name, killed the process id it
    had recorded two minutes later (its start timeout), by then another process of any run (a
    driver, a vantory-host, a database server's worker)."""
    if os.environ.get("DBUS_SESSION_BUS_ADDRESS") and os.environ.get("VANTORY_E2E_PRIVATE_BUS") == "1":
        runtime = os.environ.get("VANTORY_E2E_RUNTIME_DIR")
        if runtime and runtime == os.environ.get("XDG_RUNTIME_DIR"):
            atexit.register(shutil.rmtree, runtime, ignore_errors=True)
        return
    runtime = tempfile.mkdtemp(prefix="vantory-e2e-run-")
    os.execvpe("dbus-run-session", ["dbus-run-session", "--", SYSTEM_PYTHON, os.path.abspath(script), *sys.argv[1:]],
               dict(os.environ, VANTORY_E2E_PRIVATE_BUS="1", XDG_RUNTIME_DIR=runtime, VANTORY_E2E_RUNTIME_DIR=runtime))


class Stage:
    """The desktop, with the keyring on the session bus and the local cloud service on a fresh cluster
    when asked for (`cloud_bin`); what started is stopped again if a later part fails to start. The
    cloud service starts beside the desktop and keyring (it needs neither)."""

    def __init__(self, cloud_bin=None, keyring=True):
        self.desktop = self.keyring = self.cloud = None
        signal_watch.start()
        with concurrent.futures.ThreadPoolExecutor(1) as beside:
            cloud = beside.submit(self._start_cloud, os.path.abspath(cloud_bin)) if cloud_bin else None
            try:
                with timing.step("stage: desktop"):
                    self.desktop = Desktop()
                if keyring:
                    with timing.step("stage: keyring"):
                        self.keyring = Keyring(self.desktop.env)
                if cloud:
                    self.cloud = cloud.result()
            except BaseException:
                # A service still on its way up is waited for, and stopped with the rest.
                if cloud and not self.cloud and cloud.exception() is None:
                    self.cloud = cloud.result()
                self.close()
                raise

    @staticmethod
    def _start_cloud(binary):
        from cloud_service import CloudService
        with timing.step("stage: cloud service"):
            return CloudService(binary)

    def close(self):
        with timing.step("stage: close"):
            if self.cloud:
                self.cloud.stop()
            if self.keyring:
                self.keyring.close()
            if self.desktop:
                self.desktop.close()
        signal_watch.stop()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def desktop_module(*names):
    """setUpModule and tearDownModule for a test file with a keyring and a cloud service (or, when main()
    was given no --cloud, the desktop alone): they set APP, HOST, CLOUD_BIN, DESKTOP, KEYRING and CLOUD
    in each module named (the file's own, and any whose roads it runs)."""
    def set_up():
        global STAGE
        cloud_bin = ARGUMENTS.get("cloud_bin")
        STAGE = stage = Stage(cloud_bin, keyring=cloud_bin is not None)
        for name in names:
            module = sys.modules[name]
            module.APP, module.HOST = ARGUMENTS["app"], ARGUMENTS["host"]
            if cloud_bin:
                module.CLOUD_BIN = cloud_bin
            module.DESKTOP, module.KEYRING, module.CLOUD = stage.desktop, stage.keyring, stage.cloud

    def tear_down():
        global STAGE
        if STAGE:
            STAGE.close()
            STAGE = None

    return set_up, tear_down


class DeviceCase(unittest.TestCase):
    """Roads on a signed-in device of their own (self.device, made on this run's cloud service
    before each road) and the app launched on it (self.app, None until then): both go when the
    road ends. `one_host_per_call`: the device's set-up commands each through a host of its own
    (else all through one, each sent once the one before it answered)."""

    app = None
    one_host_per_call = False

    def setUp(self):
        self.device = signed_in_device(STAGE.cloud, ARGUMENTS["host"], STAGE.desktop.env,
                                       one_host_per_call=self.one_host_per_call)
        self.app = None

    def tearDown(self):
        if self.app:
            self.app.close(wait=False)
        self.device.remove()

    def wait_text(self, *needles, timeout=30):
        return self.app.wait_text(*needles, timeout=timeout)


# A failed road prints the last lines of its app's log (start-up's migrations left out): a
# warning the interface wrote there (a sync pass that failed, a refused command) is often the
# reason, and the log goes with the road's data folder.
FAILED_ROAD_LOG_LINES = 60


def print_app_log(test):
    app = getattr(test, "app", None)
    if app is None or not hasattr(app, "app_log"):
        return
    lines = [line for line in app.app_log().splitlines() if not line.startswith("Migration ")]
    if lines:
        print("--- the app's log, its last lines (migrations left out):\n"
              + "\n".join(lines[-FAILED_ROAD_LOG_LINES:]), file=sys.stderr, flush=True)


class TimedResult(unittest.TextTestResult):
    """The runner's result, adding each road's whole time (its set-up and tear-down too) to the
    timing log, and printing a failed road's app log (its failure is told before its tear-down
    closes the app)."""

    def addFailure(self, test, err):
        print_app_log(test)
        super().addFailure(test, err)

    def addError(self, test, err):
        print_app_log(test)
        super().addError(test, err)

    def startTest(self, test):
        self._road_started = time.monotonic()
        super().startTest(test)

    def stopTest(self, test):
        super().stopTest(test)
        timing.add("roads (whole)", time.monotonic() - self._road_started)


def test_runner():
    return unittest.TextTestRunner(verbosity=2, resultclass=TimedResult)


def shard_argument(text):
    """"K/N" as (K, N), 1 <= K <= N."""
    try:
        k, n = (int(part) for part in text.split("/"))
    except ValueError:
        raise argparse.ArgumentTypeError(f"not K/N: {text!r}") from None
    if not 1 <= k <= n:
        raise argparse.ArgumentTypeError(f"not 1 <= K <= N: {text!r}")
    return k, n


def tests_of(suite):
    """The single tests of a suite, in the order it runs them."""
    for item in suite:
        if isinstance(item, unittest.TestSuite):
            yield from tests_of(item)
        else:
            yield item


def run_shard(k, n, names):
    """Runs the K-th of N parts of the tests `names` name (all of the file's when none): every N-th test in
    the order unittest runs them, from the K-th, so each part gets its share of every class and a road
    added to the file lands in one of them. A part may hold roads of several classes: the suite still
    sets up and tears down each class (and the module) around its own roads. A part left with no road
    fails (None), as the file's entries then no longer match its roads."""
    loader = unittest.TestLoader()
    module = sys.modules["__main__"]
    suite = loader.loadTestsFromNames(names, module) if names else loader.loadTestsFromModule(module)
    picked = list(tests_of(suite))[k - 1::n]
    if not picked:
        print(f"e2e: part {k} of {n} holds no test")
        return None
    print(f"e2e: part {k} of {n}: " + ", ".join(test.id().split(".", 1)[1] for test in picked), flush=True)
    return test_runner().run(unittest.TestSuite(picked))


def main(what, cloud=True, default=()):
    """Runs the tests of the file started (`default`: which, when the command line names none) on a
    private session bus, or prints why they cannot run here; the exit code."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--host", required=True)
    if cloud:
        parser.add_argument("--cloud", required=True)
    parser.add_argument("--shard", type=shard_argument, metavar="K/N",
                        help="run only the K-th of N parts of the tests (every N-th, from the K-th)")
    args, rest = parser.parse_known_args()
    ARGUMENTS.update(app=os.path.abspath(args.app), host=os.path.abspath(args.host))
    if cloud:
        ARGUMENTS["cloud_bin"] = os.path.abspath(args.cloud)
    missing = needs(keyring=cloud)
    if missing:
        print(f"SKIPPED: {what} need {', '.join(missing)}")
        return 0
    # Set before the run goes on its own bus, so the test, the app, the host and the cloud
    # service it starts all share the one zone.
    if not os.environ.get("TZ"):
        os.environ["TZ"] = afternoon_zone()
        time.tzset()
    os.environ.setdefault("VANTORY_E2E_STARTED", repr(time.time()))
    private_bus(sys.modules["__main__"].__file__)
    if args.shard:
        result = run_shard(*args.shard, rest or default)
        if result is None:
            return 1
    else:
        result = unittest.main(module="__main__", argv=[sys.argv[0], "-v", *(rest or default)], exit=False,
                               testRunner=test_runner()).result
    ran_failed, not_run_failed, skipped = outcome_counts(result)
    print(f"e2e: {result.testsRun - ran_failed - skipped} passed, {ran_failed + not_run_failed} failed, "
          f"{skipped} skipped")
    timing.summary()
    return 0 if result.wasSuccessful() else 1


def outcome_counts(result):
    """The tests that ran and failed, the failures of set-ups that ran no test, and the tests
    skipped, each test counted once: a test with several failing subtests is one failed test."""
    def case(test):
        return getattr(test, "test_case", test)  # a subtest's own test
    failed = {case(t).id(): type(case(t)).__name__ for t, _ in result.failures + result.errors}
    not_run = sum(1 for kind in failed.values() if kind == "_ErrorHolder")  # a failed set-up
    skipped = {case(t).id() for t, _ in result.skipped} - failed.keys()
    return len(failed) - not_run, not_run, len(skipped)


def bench_arguments(doc, baseline=False):
    """A benchmark's command line: --app, --host and --cloud; with `baseline`, --baseline too (see
    bench_builds)."""
    parser = argparse.ArgumentParser(description=doc)
    for name in ("app", "host", "cloud"):
        parser.add_argument(f"--{name}", required=True)
    if baseline:
        parser.add_argument("--baseline", help="a folder with another build's vantory, run in turn with this build")
    return parser


def bench_builds(args):
    """The builds a benchmark runs in turn, as (name, program): this build (--app), then the baseline's
    vantory when --baseline names its folder."""
    builds = [("this build", os.path.abspath(args.app))]
    if args.baseline:
        builds.append(("baseline", os.path.join(os.path.abspath(args.baseline), "vantory")))
    return builds


def load_average():
    """The machine's three load averages, for a benchmark's first and last lines."""
    return " ".join(f"{v:.1f}" for v in os.getloadavg())


def bench_stage(what, script, cloud_bin=None, keyring=True):
    """For a benchmark: None after printing why the figures cannot be taken here; else, on a session
    bus of its own, the Stage (close it when done)."""
    missing = needs(keyring=keyring)
    if missing:
        print(f"SKIPPED: {what} need {', '.join(missing)}")
        return None
    private_bus(script)
    return Stage(cloud_bin, keyring=keyring)
