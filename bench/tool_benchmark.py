#!/usr/bin/env python3
"""The stand-in host end to end: each output form on sample files of 10 and 100 MB (and
more when asked), its time as a multiple of the plug-in's import alone, and its peak
memory, with the goals checked:

  time:    each output form within 3 x the plug-in's import alone (Linux)
  memory:  peak at most the plug-in's own (text + 16 MB) plus 32 MB
  linear:  the largest file takes at most 11 x per 10 x the size (also under Wine)

  tool_benchmark.py --tool TOPCON_VIEW --peak PEAK_MEMORY [--sizes 10,100] [--wine RUNNER]

PEAK_MEMORY is bench/peak_memory: it makes the sample files and imports one into a target
that does nothing, which is the plug-in's import alone. With --wine the tool is a Windows
build run through RUNNER; its memory is then Wine's as well, and only the ratio of times
is a goal.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def forms(tool, runner):
    """The output forms as the tool lists them ("(default)" is the listing)."""
    listed = subprocess.run(runner + [tool, "--list-forms"], check=True, capture_output=True, text=True).stdout
    return ["listing" if name == "(default)" else name for name in listed.split()]


def measure(command, repetitions):
    """Median wall time in seconds and largest peak resident memory in bytes of a command
    whose output goes nowhere."""
    times, peaks = [], []
    for _ in range(repetitions):
        with open(os.devnull, "wb") as devnull:
            started = time.perf_counter()
            process = subprocess.Popen(command, stdout=devnull, stderr=devnull)
            _, status, usage = os.wait4(process.pid, 0)
            times.append(time.perf_counter() - started)
        if os.waitstatus_to_exitcode(status) not in (0, 7):
            sys.exit(f"failed: {' '.join(command)} (status {os.waitstatus_to_exitcode(status)})")
        peaks.append(usage.ru_maxrss * 1024)
    return statistics.median(times), max(peaks)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--peak", required=True)
    parser.add_argument("--sizes", default="10,100")
    parser.add_argument("--wine")
    parser.add_argument("--repetitions", type=int, default=3)
    args = parser.parse_args()
    sizes = [int(size) for size in args.sizes.split(",")]
    runner = [args.wine] if args.wine else []

    form_options = forms(args.tool, runner)
    ok = True
    with tempfile.TemporaryDirectory() as work:
        results = {}
        print(f"{'size':>7} {'form':>10} {'time s':>8} {'x import':>9} {'peak MB':>8} {'limit MB':>9}")
        for size in sizes:
            path = os.path.join(work, f"{size}mb.txt")
            subprocess.run([args.peak, "--make", str(size), path], check=True)
            text = os.path.getsize(path)
            alone, alone_peak = measure([args.peak, path], args.repetitions)
            limit = text + 16e6 + 32e6
            print(f"{size:>5}MB {'import':>10} {alone:>8.2f} {1:>9.2f} {alone_peak / 1e6:>8.1f}")
            for form in form_options:
                options = ["--no-progress"] + ([] if form == "listing" else [form])
                seconds, peak = measure(runner + [args.tool] + options + [path], args.repetitions)
                results[(size, form)] = seconds
                note = ""
                if not args.wine and seconds > 3 * alone:
                    note, ok = "  TIME GOAL MISSED", False
                if not args.wine and peak > limit:
                    note, ok = note + "  MEMORY GOAL MISSED", False
                print(f"{size:>5}MB {form.lstrip('-'):>10} {seconds:>8.2f} {seconds / alone:>9.2f} "
                      f"{peak / 1e6:>8.1f} {limit / 1e6:>9.1f}{note}")
        if len(sizes) > 1:
            small, large = sizes[0], sizes[-1]
            goal = 11 * large / small / 10
            print(f"\ntime {large} MB / {small} MB (goal <= {goal:g}):")
            for form in form_options:
                ratio = results[(large, form)] / results[(small, form)]
                if ratio > goal:
                    ok = False
                print(f"  {form.lstrip('-'):>10} {ratio:6.2f}{'' if ratio <= goal else '  GOAL MISSED'}")
    print("all goals met" if ok else "GOAL MISSED")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
