#!/usr/bin/env python3
"""Checks that every source of a unity build compiles on its own.

A unity batch compiles several sources as one: a source that uses a header without including it
builds there because an earlier source of its batch included it, and fails in a build one source
at a time (CMake's default). This parses each source that follows another in its batch alone,
with the exact command of its batch (precompiled header included, as a build without unity batches
has it), and generates, links and runs nothing.

    tools/each-source-alone.py BUILD_DIR [JOBS]
"""

import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

INCLUDE = re.compile(r'^#include "(.+)"$', re.MULTILINE)


def alone(entry, source):
    """The batch's command, made to parse SOURCE alone and write nothing."""
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    out = []
    skip = False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if arg in ("-c", "-MD", "-MMD") or arg == entry["file"]:
            continue
        out.append(arg)
    return out + ["-fsyntax-only", source]


def check(job):
    args, directory, source = job
    done = subprocess.run(args, cwd=directory, capture_output=True, text=True)
    return source, done.returncode, done.stderr


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build = sys.argv[1]
    # The processors this process may run on, as nproc counts them: on a machine shared by pinning
    # (taskset, a container's cpuset) the machine's whole count started that many compilers, each
    # holding a precompiled header's image in memory, for a share of two processors.
    jobs = int(sys.argv[2]) if len(sys.argv) == 3 else len(os.sched_getaffinity(0)) or 2
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    # Only what the build makes: targets kept out of it (sources that must fail to compile, for
    # the tests that check they do) are no sources of the program.
    built = subprocess.run(["ninja", "-C", build, "-t", "commands", "all"], capture_output=True, text=True,
                           check=True).stdout
    work = []
    for entry in entries:
        if "/Unity/" not in entry["file"] or entry["file"] not in built:
            continue  # compiled alone already, or not built
        with open(entry["file"], encoding="utf-8") as batch:
            # The first source of a batch has nothing before it: the batch compiles it as alone.
            for source in INCLUDE.findall(batch.read())[1:]:
                work.append((alone(entry, source), entry["directory"], source))
    if not entries or not any("/Unity/" in entry["file"] for entry in entries):
        print(f"each-source-alone: no unity batch in {build}", file=sys.stderr)
        return 2
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for source, code, errors in pool.map(check, work):
            if code != 0:
                failed.append(source)
                print(f"--- {source} does not compile on its own:\n{errors}", file=sys.stderr)
    print(f"each-source-alone: {len(work) - len(failed)} of {len(work)} sources that follow another in their batch"
          " compile on their own")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
