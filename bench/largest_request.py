#!/usr/bin/env python3
"""The largest requests the bounds allow, each format and each table of each, timed and
measured by the kernel (wait4's rusage): every one must end within 10 s and 1 GiB.

- 18 strings of a tuning of 144 uneven steps, 240 frets, each string's own fretlets;
- 18 strings of the string set E1 to E5, 72 frets each moved where its string plays it.

  bench/largest_request.py build/talvo"""
import os
import random
import subprocess
import sys
import tempfile
import time

MOST_SECONDS, MOST_BYTES = 10.0, 1 << 30
SOURCE = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
EIGHTEEN = os.path.join(SOURCE, "bench", "eighteen-strings.csv")


def uneven_tuning(path):
    """144 steps to the octave at random places (the same each run): no two strings' frets line up."""
    generator = random.Random(1)
    cents = sorted(generator.sample(range(1, 119999), 143))
    with open(path, "w") as file:
        file.write("! uneven\n144 uneven steps\n144\n" + "".join(f"{c / 100:.2f}\n" for c in cents) + "2/1\n")


def requests(folder):
    scala = os.path.join(folder, "uneven.scl")
    uneven_tuning(scala)
    fretlets = ["--scale", "648mm", "--frets", "240", "--scala", scala, "--strings", "18", "--fretlets", "separate",
                "--tuning", ",".join(str(37 * string) for string in range(18)), "--nut-width", "120mm",
                "--bridge-spacing", "170mm"]
    compensated = ["--scale", "648mm", "--frets", "72", "--string-set", EIGHTEEN, "--compensate-frets",
                   "--nut-width", "120mm", "--bridge-spacing", "170mm", "--markers", "3,5,7,9,12:2"]
    for name, board, tables, formats in (
            ("fretlets", fretlets, ["frets", "strings", "fretlets"], ["text", "json", "svg", "dxf", "pdf"]),
            ("compensated", compensated, ["frets", "strings", "markers", "compensation", "cents", "fret-offsets"],
             ["text", "json", "svg", "dxf", "pdf", "gcode"])):
        for table in tables:
            yield f"{name} csv {table}", board + ["--format", "csv", "--table", table]
        for form in formats:
            extra = {"pdf": ["--paper", "board"], "gcode": ["--tool-diameter", "0.3mm"]}.get(form, [])
            yield f"{name} {form}", board + ["--format", form] + extra


def measured(binary, arguments, output):
    started = time.monotonic()
    process = subprocess.Popen([binary, "frets", *arguments, "-o", output], stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.monotonic() - started
    error = process.stderr.read().decode()
    process.stderr.close()
    return os.waitstatus_to_exitcode(status), seconds, usage.ru_maxrss * 1024, error


def main():
    binary = os.path.realpath(sys.argv[1])
    failed = False
    with tempfile.TemporaryDirectory(prefix="talvo-largest-") as folder:
        output = os.path.join(folder, "out")
        print(f"{'request':30} {'seconds':>8} {'peak MB':>8} {'output MB':>9}")
        for name, arguments in requests(folder):
            status, seconds, peak, error = measured(binary, arguments, output)
            size = os.path.getsize(output) if status == 0 else 0
            print(f"{name:30} {seconds:8.3f} {peak / 1e6:8.1f} {size / 1e6:9.2f}")
            if status != 0 or seconds >= MOST_SECONDS or peak >= MOST_BYTES:
                print(f"  past the bounds or refused (exit {status}): {error.strip()}")
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
