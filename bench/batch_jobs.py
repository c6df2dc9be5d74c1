#!/usr/bin/env python3
"""delvorin-batch --jobs: one method over many copies of a run, one worker against several.

Copies examples/example_run.txt COPIES times (96 by default) into a scratch folder, analyses
the folder with the example run's method (examples/example_run.dlv) at each --jobs given
(1 and 2 by default), and prints per run the wall-clock time, the processor time of the
command and its workers, and the peak memory: the largest resident set of any one process,
and the resident sets of the command and its workers added up, sampled every 5 ms (an upper
bound: the pages of the libraries, which the processes share, are counted in each). Processor time is that of the command and its workers
(the script's waited-for children); the busiest process' own processor time (sampled, so
a little short) is what the wall-clock time comes down to on otherwise idle cores: on a
machine shared with other work, whose scheduler gives each session its share of the
processors, several workers cannot take more than that share.

The outputs of every --jobs must be byte for byte those of the first (standard output,
standard error, exit status); the script exits with 1 when they are not. It is a tool to run
by hand on a quiet machine, not a test: CI never times it.

    python3 bench/batch_jobs.py [--batch build/src/delvorin-batch] [--copies 96]
                                [--jobs 1 --jobs 2] [--repeat 3] [--fit]
"""

import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
PAGE = os.sysconf("SC_PAGE_SIZE")
TICKS = os.sysconf("SC_CLK_TCK")


def descendants(pid):
    """The process and every process below it, from /proc's lists of children."""
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        try:
            for task in os.listdir(f"/proc/{p}/task"):
                with open(f"/proc/{p}/task/{task}/children") as f:
                    todo.extend(int(c) for c in f.read().split())
        except OSError:
            pass  # it ended between the listing and the reading
    return found


def resident_bytes(pid):
    try:
        with open(f"/proc/{pid}/statm") as f:
            return int(f.read().split()[1]) * PAGE
    except OSError:
        return 0


def high_water_bytes(pid):
    """The largest resident set the process has had (VmHWM)."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    return 0


def processor_seconds(pid):
    """The processor time the process has had so far (user and system)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICKS
    except (OSError, IndexError, ValueError):
        return 0.0


class TreeSampler(threading.Thread):
    """Samples a process tree until stopped: the peak of its summed resident sets, the
    largest resident set of any one of its processes, and the processor time of each."""

    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid, self.peak, self.largest = pid, 0, 0
        self.seconds = {}
        self.stop = threading.Event()

    def run(self):
        while not self.stop.is_set():
            tree = descendants(self.pid)
            self.peak = max(self.peak, sum(resident_bytes(p) for p in tree))
            self.largest = max([self.largest] + [high_water_bytes(p) for p in tree])
            for p in tree:
                self.seconds[p] = max(self.seconds.get(p, 0.0), processor_seconds(p))
            time.sleep(0.005)


def run_once(batch, args):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)  # processor time only
    start = time.perf_counter()
    proc = subprocess.Popen([batch] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    sampler = TreeSampler(proc.pid)
    sampler.start()
    out, err = proc.communicate()
    wall = time.perf_counter() - start
    sampler.stop.set()
    sampler.join()
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    busiest = max(sampler.seconds.values(), default=0.0)
    return {"wall": wall, "cpu": cpu, "busiest": busiest, "tree": sampler.peak,
            "largest": sampler.largest,
            "output": (out, err, proc.returncode)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--batch", default=os.path.join(ROOT, "build/src/delvorin-batch"))
    parser.add_argument("--copies", type=int, default=96)
    parser.add_argument("--jobs", type=int, action="append")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--fit", action="store_true", help="refit the kinetics of every copy")
    o = parser.parse_args()
    jobs = o.jobs or [1, 2]
    folder = tempfile.mkdtemp(prefix="delvorin-batch-jobs-")
    try:
        run = os.path.join(ROOT, "examples/example_run.txt")
        for i in range(o.copies):
            shutil.copyfile(run, os.path.join(folder, f"run{i + 1:03d}.txt"))
        method = os.path.join(ROOT, "examples/example_run.dlv")
        print(f"{o.copies} copies of examples/example_run.txt with examples/example_run.dlv"
              f"{' and --fit' if o.fit else ''}; {os.cpu_count()} cores, load "
              f"{os.getloadavg()[0]:.1f}; median of {o.repeat} (best)")
        first, status = None, 0
        for n in jobs:
            args = ["--jobs", str(n), "--json", "--method", method, folder]
            if o.fit:
                args.insert(0, "--fit")
            runs = [run_once(o.batch, args) for _ in range(o.repeat)]
            wall = [r["wall"] for r in runs]
            cpu = [r["cpu"] for r in runs]
            busiest = [r["busiest"] for r in runs]
            tree = max(r["tree"] for r in runs)
            largest = max(r["largest"] for r in runs)
            print(f"--jobs {n}: {statistics.median(wall):6.2f} s wall ({min(wall):.2f}), "
                  f"{statistics.median(cpu):6.2f} s processor, busiest process "
                  f"{statistics.median(busiest):5.2f} s, "
                  f"{statistics.median(wall) / o.copies * 1000:5.1f} ms per file; peak memory "
                  f"{tree / 2**20:5.1f} MiB all processes, {largest / 2**20:5.1f} MiB largest")
            for r in runs:
                if first is None:
                    first = r["output"]
                elif r["output"] != first:
                    print(f"--jobs {n}: the output differs from --jobs {jobs[0]}'s")
                    status = 1
        return status
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
