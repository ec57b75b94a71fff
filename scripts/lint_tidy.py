#!/usr/bin/env python3
"""clang-tidy over the C++ sources with the compile commands of a configured build,
remembering clean results outside the clone.

    scripts/lint_tidy.py BUILD_DIR JOBS [DIR...]     (DIRs default to src tools cloud)

A file's result depends on its translation unit as the compiler sees it, on its compile
command and on the checks, so a clean result is remembered under the hash of: the
clang-tidy version, .clang-tidy, the compile command and the preprocessed translation
unit (every header it includes, with the clone's own path taken out, so another clone
of the same sources on this machine reuses it). A file with findings is never
remembered: it is checked, and its findings printed, on every run. A fresh machine
checks everything.

A unity build (cmake/BuildSpeed.cmake) compiles a target's sources in batches, and its
compile commands name the batches; each batch's command is given back to the files it
includes (the same flags), written to BUILD_DIR/tidy/compile_commands.json for clang-tidy,
so every file is still checked on its own.

The cache lives in $VANTORY_TIDY_CACHE, else $XDG_CACHE_HOME/vantory/tidy, else
~/.cache/vantory/tidy. Exits 1 on any finding.
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys

TIDY = "clang-tidy-14"
# The compiler's own summary lines are not findings.
SUMMARY = re.compile(r"^\d+ warnings? (and \d+ errors? )?generated\.$")
# A unity-build batch (CMake's Unity/unity_N_cxx.cxx) and the sources it includes.
UNITY_BATCH = re.compile(r"/Unity/unity_\d+_cxx\.cxx$")
UNITY_INCLUDE = re.compile(r'^#include "(.+)"$', re.M)


def cache_dir():
    if os.environ.get("VANTORY_TIDY_CACHE"):
        return os.environ["VANTORY_TIDY_CACHE"]
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(base, "vantory", "tidy")


def tracked_sources(root, dirs):
    patterns = [f"{d}/*.cpp" for d in dirs]
    out = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard", "--", *patterns],
                         cwd=root, check=True, capture_output=True).stdout
    return [os.path.join(root, p) for p in out.decode().split("\0") if p]


def preprocess_command(entry):
    """The entry's compile command, turned into one that writes the preprocessed unit to stdout."""
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
            continue
        if a == "-o":
            skip = True
            continue
        if a in ("-c", "-MD", "-MMD") or a.startswith("-MF") or a.startswith("-MT"):
            if a in ("-MF", "-MT"):
                skip = True
            continue
        out.append(a)
    return out[:1] + ["-E"] + out[1:]


def key_for(root, entry, salt):
    unit = subprocess.run(preprocess_command(entry), cwd=entry["directory"], capture_output=True)
    if unit.returncode != 0:
        return None
    h = hashlib.sha256(salt)
    command = entry.get("command") or " ".join(entry["arguments"])
    h.update(command.replace(root, ".").encode())
    h.update(unit.stdout.replace(root.encode(), b"."))
    return h.hexdigest()


def per_file_entries(entries):
    """The compile commands with every unity batch replaced by one entry per file it includes.
    The batch's object file is left out of them: which batch a file falls in moves when a file
    is added, and the remembered results should not."""
    out = []
    for e in entries:
        if not UNITY_BATCH.search(e["file"]):
            out.append(e)
            continue
        with open(e["file"]) as f:
            sources = UNITY_INCLUDE.findall(f.read())
        for src in sources:
            args = shlex.split(e["command"]) if "command" in e else list(e["arguments"])
            args = [src if a == e["file"] else a for a in args]
            if "-o" in args:
                at = args.index("-o")
                del args[at:at + 2]
            out.append({"directory": e["directory"], "file": src, "arguments": args})
    return out


def check(root, build, entry, salt, store):
    key = key_for(root, entry, salt)
    mark = os.path.join(store, key[:2], key) if key else None
    if mark and os.path.exists(mark):
        return entry["file"], "", True, True
    run = subprocess.run([TIDY, "-p", build, "--quiet", "--extra-arg=-Wno-unknown-warning-option",
                          f"--header-filter=^{root}/(src|tools|tests|bench|cloud)/", entry["file"]],
                         cwd=root, capture_output=True, text=True)
    text = "\n".join(line for line in (run.stdout + run.stderr).splitlines() if not SUMMARY.match(line))
    if run.returncode == 0 and not text.strip() and mark:
        os.makedirs(os.path.dirname(mark), exist_ok=True)
        with open(mark + ".tmp", "w") as f:
            f.write(entry["file"].replace(root, ".") + "\n")
        os.replace(mark + ".tmp", mark)
    return entry["file"], text, run.returncode == 0, False


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = os.path.abspath(sys.argv[1])
    jobs = int(sys.argv[2])
    dirs = sys.argv[3:] or ["src", "tools", "cloud"]
    db_path = os.path.join(build, "compile_commands.json")
    if not os.path.exists(db_path):
        print(f"lint-tidy: no {db_path} (run make test-build first)", file=sys.stderr)
        return 1
    with open(db_path) as f:
        listed = per_file_entries(json.load(f))
    build = os.path.join(build, "tidy")
    os.makedirs(build, exist_ok=True)
    with open(os.path.join(build, "compile_commands.json.tmp"), "w") as f:
        json.dump(listed, f, indent=0)
    os.replace(os.path.join(build, "compile_commands.json.tmp"), os.path.join(build, "compile_commands.json"))
    entries = {os.path.realpath(e["file"]): e for e in listed}
    version = subprocess.run([TIDY, "--version"], capture_output=True, text=True).stdout
    with open(os.path.join(root, ".clang-tidy"), "rb") as f:
        salt = version.encode() + f.read()
    store = cache_dir()
    sources = tracked_sources(root, dirs)
    unbuilt = [p for p in sources if os.path.realpath(p) not in entries]
    if unbuilt:
        print("lint-tidy: not in the build's compile commands: " + " ".join(unbuilt), file=sys.stderr)
        return 1
    files = [entries[os.path.realpath(p)] for p in sources]
    failed = reused = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        for name, text, clean, cached in pool.map(lambda e: check(root, build, e, salt, store), files):
            reused += cached
            failed += not clean
            if text.strip():
                print(text)
    print(f"clang-tidy: {len(files)} files, {reused} clean results reused, {failed} with findings", file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
