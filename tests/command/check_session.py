#!/usr/bin/env python3
"""talvo check as a repairer and a script use it: the example vintage board told as the
rule of 18 with its scale and nut; the CSV read by Python's csv reader and the JSON by
its parser, each agreeing with the text; a board written out from the closed form with
one fret moved found by that fret alone; each bad file one line with the file and its
line, exit 2; an output that cannot be written, exit 1."""
import csv
import io
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BINARY = os.path.realpath(sys.argv.pop(1))
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
VINTAGE = os.path.join(SOURCE, "examples", "measured", "vintage-guitar.csv")


def check(*arguments, stdin=None):
    return subprocess.run([BINARY, "check", *arguments], capture_output=True, input=stdin)


class CheckTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="talvo-check-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def write(self, name, text):
        path = os.path.join(self.folder, name)
        with open(path, "w") as file:
            file.write(text)
        return path

    @staticmethod
    def read(path):
        with open(path, "rb") as file:
            return file.read()

    def test_the_vintage_board_is_the_rule_of_18_in_every_format(self):
        text = check("--measured", VINTAGE)
        self.assertEqual(text.returncode, 0, text.stderr)
        report = text.stdout.decode()
        self.assertIn("rule: the rule of 18\n", report)
        self.assertIn("by the rule of 18, scale 628.646 mm", report)  # laid out at 24.75 in (628.65 mm)
        self.assertIn("worth moving (off by more than 3 cents): none", report)
        rows = list(csv.DictReader(io.StringIO(check("--measured", VINTAGE, "--format", "csv").stdout.decode())))
        self.assertEqual(len(rows), 20)
        self.assertEqual(list(rows[0]), ["fret", "measured_mm", "ideal_mm", "error_mm", "error_cents", "cents_uncertainty",
                                         "worth_moving"])
        parsed = json.loads(check("--measured", VINTAGE, "--format", "json").stdout)
        self.assertEqual((parsed["rule"], parsed["reported_rule"], parsed["measured_from"]), ("18", "18", "nut"))
        self.assertAlmostEqual(parsed["fits"][0]["scale_mm"], 628.65, delta=parsed["fits"][0]["interval_factor_99"] *
                               parsed["fits"][0]["scale_error_mm"])
        self.assertAlmostEqual(parsed["fits"][0]["offset_mm"], 0.3, delta=0.06)
        for row, fret in zip(rows, parsed["frets"]):
            self.assertAlmostEqual(float(row["error_mm"]), fret["error_mm"], places=4)
        self.assertEqual(check("--measured", "-", "--format", "json", stdin=self.read(VINTAGE)).stdout,
                         check("--measured", VINTAGE, "--format", "json").stdout)

    def test_a_fret_moved_is_found_in_inches_too(self):
        rows = ["fret,from_nut"]
        for k in range(1, 23):
            place = 25.5 * (1 - 2 ** (-k / 12)) + (0.4 / 25.4 if k == 20 else 0)
            rows.append("%d,%.5f" % (k, place))
        board = self.write("moved.csv", "\n".join(rows) + "\n")
        parsed = json.loads(check("--measured", board, "--units", "in", "--format", "json").stdout)
        self.assertEqual([fret["fret"] for fret in parsed["frets"] if fret["worth_moving"]], [20])
        self.assertAlmostEqual(parsed["frets"][19]["error_cents"], 1200 * math.log2(204.7 / 204.3), delta=0.05)
        self.assertEqual((parsed["unit"], parsed["rule"], parsed["reported_rule"]), ("in", None, "equal"))
        self.assertIn("in inches", check("--measured", board, "--units", "in").stdout.decode())
        self.assertEqual([row["fret"] for row in csv.DictReader(io.StringIO(
            check("--measured", board, "--units", "in", "--tolerance", "0.01", "--format", "csv").stdout.decode()))
            if row["worth_moving"] == "yes"][:1], ["1"])  # a tolerance that tight flags the measurements' rounding

    def test_each_bad_input_is_one_line_and_exit_2(self):
        board = self.write("bad.csv", "fret,from_nut\n1,36mm\n2,abc\n")
        cases = [
            (["--measured", board], "talvo: --measured: %s:3: 'abc' is not a length: give 36.35mm, 1.431in, or a number with a "
                                    "unit column or --units\n" % board),
            (["--measured", self.write("dup.csv", "fret,from_nut\n1,36mm\n1,36mm\n")],
             "talvo: --measured: %s/dup.csv:3: fret 1 is given twice, first on line 2\n" % self.folder),
            (["--measured", VINTAGE, "--tolerance", "x"], "talvo: --tolerance: 'x' is not a number of cents from 0 to 100\n"),
            (["--measured", VINTAGE, "--format", "pdf"], None),
            (["--measured", VINTAGE, "--units", "furlong"], None),
            (["--measured", os.path.join(self.folder, "none.csv")], None),
            ([], "talvo: check: --measured is required: the measured board, a CSV; see talvo check --help\n"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                run = check(*arguments)
                self.assertEqual((run.returncode, run.stdout), (2, b""), run.stderr)
                self.assertEqual(run.stderr.count(b"\n"), 1, run.stderr)
                if message:
                    self.assertEqual(run.stderr.decode(), message)
        unwritable = check("--measured", VINTAGE, "-o", os.path.join(self.folder, "no", "such", "report.txt"))
        self.assertEqual(unwritable.returncode, 1)


if __name__ == "__main__":
    unittest.main()
