#!/usr/bin/env python3
"""The output forms against the yardstick of fmt: for a sample file, each form's time as a
multiple of the import plus the same bytes written with fmt's number formatting and plain
copies (bench/form_reference), with the goal checked:

  pace:  each output form within 1.5 x (the import + the bytes written with fmt)

Beside it, what the writing alone costs: the form's time less the host's own without
output (the reduction and its checks, timed as the point list, which writes a few
lines), against fmt's writing of the same bytes.

  form_benchmark.py --tool TOPCON_VIEW --peak PEAK_MEMORY --reference FORM_REFERENCE
                    [--size 100] [--rounds 5] [--forms json,book] [--base points]

The sample is made by PEAK_MEMORY. For each form, the tool writes its output once into a
file, which the reference reads (untimed) to know the bytes; then the tool (the whole
process, its output to the null device) and the reference (its own clock: the import into
a target that does nothing, and the writing) run in turns, ROUNDS times, and the ratio is
taken pair by pair: the median of the ratios is printed. The base form (the point list)
runs in the same rounds.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def forms(tool):
    """The output forms as the tool lists them ("(default)" is the listing)."""
    listed = subprocess.run([tool, "--list-forms"], check=True, capture_output=True, text=True).stdout
    return ["listing" if name == "(default)" else name for name in listed.split()]


def options(form):
    return ["--no-progress"] + ([] if form == "listing" else [form])


def form_option(name):
    """A form as named on the command line ("json", "listing") as the tool's option."""
    return name if name == "listing" or name.startswith("--") else "--" + name


def run_tool(command, output):
    """Wall seconds of one run of the tool, its output going to `output`."""
    with open(output, "wb") as sink:
        started = time.perf_counter()
        process = subprocess.Popen(command, stdout=sink, stderr=subprocess.DEVNULL)
        _, status, _ = os.wait4(process.pid, 0)
        seconds = time.perf_counter() - started
    if os.waitstatus_to_exitcode(status) not in (0, 7):
        sys.exit(f"failed: {' '.join(command)} (status {os.waitstatus_to_exitcode(status)})")
    return seconds


def run_reference(reference, sample, output):
    """The reference's import seconds and writing seconds."""
    printed = subprocess.run([reference, sample, output], check=True, capture_output=True, text=True).stdout
    imported, written, _, _ = printed.split()
    return float(imported), float(written)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--peak", required=True)
    parser.add_argument("--reference", required=True)
    parser.add_argument("--size", type=int, default=100)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--forms")
    parser.add_argument("--base", default="points")
    args = parser.parse_args()
    chosen = [form_option(name) for name in args.forms.split(",")] if args.forms else forms(args.tool)

    ok = True
    with tempfile.TemporaryDirectory() as work:
        sample = os.path.join(work, f"{args.size}mb.txt")
        subprocess.run([args.peak, "--make", str(args.size), sample], check=True)
        print(f"{args.size} MB sample, median of {args.rounds} rounds (seconds; ratio taken pair by pair)")
        print(f"{'form':>10} {'out MB':>8} {'import':>7} {'fmt':>7} {'ref':>7} {'ours':>7} {'ours/ref':>9} "
              f"{'host':>6} {'writing/fmt':>12}")
        base = [args.tool] + options(form_option(args.base)) + [sample]
        for form in chosen:
            command = [args.tool] + options(form) + [sample]
            output = os.path.join(work, "output")
            run_tool(command, output)  # the bytes to match, and a warm page cache
            rounds = []
            for _ in range(args.rounds):
                ours = run_tool(command, os.devnull)
                imported, written = run_reference(args.reference, sample, output)
                host = run_tool(base, os.devnull)
                rounds.append((ours, imported, written, host))
            size = os.path.getsize(output)
            os.remove(output)
            median = lambda index: statistics.median(r[index] for r in rounds)
            ratio = statistics.median(r[0] / (r[1] + r[2]) for r in rounds)
            # Below 10 ms of fmt's writing (the summary, the point list) the writing alone is noise.
            writing = f"{statistics.median((r[0] - r[3]) / r[2] for r in rounds):.2f}" if median(2) >= 0.01 else "-"
            note = ""
            if ratio > 1.5:
                note, ok = "  GOAL MISSED", False
            print(f"{form.lstrip('-'):>10} {size / 1e6:>8.1f} {median(1):>7.3f} {median(2):>7.3f} "
                  f"{statistics.median(r[1] + r[2] for r in rounds):>7.3f} {median(0):>7.3f} {ratio:>9.2f} "
                  f"{median(3):>6.3f} {writing:>12}{note}")
    print("all goals met" if ok else "GOAL MISSED")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
