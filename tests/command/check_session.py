#!/usr/bin/env python3
"""talvo check as a repairer and a script use it: the example vintage board told as the
rule of 18 with its scale and nut; the CSV read by Python's csv reader and the JSON by
its parser, each agreeing with the text; a board written out from the closed form with
one fret moved found by that fret alone, and its PDF report measured in pixels; a board
measured along each string; the example tuner's readings with their cure; each bad file
one line with the file and its line, exit 2; an output that cannot be written, exit 1."""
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
READINGS = os.path.join(SOURCE, "examples", "measured", "tuner-readings.csv")
STEEL = os.path.join(SOURCE, "examples", "strings", "light-steel.csv")
GUITAR = ["--string-set", STEEL, "--scale", "25.5in", "--action-12", "2.2mm"]
DPI = 100


def moved_board():
    """A 22-fret board on 25.5 in by the closed form, fret 20 set 0.4 mm toward the bridge."""
    rows = ["fret,from_nut"]
    for k in range(1, 23):
        place = 25.5 * (1 - 2 ** (-k / 12)) + (0.4 / 25.4 if k == 20 else 0)
        rows.append("%d,%.5f" % (k, place))
    return "\n".join(rows) + "\n"


def ppm(path):
    """A binary PPM's width, height and rows of (r, g, b)."""
    with open(path, "rb") as file:
        data = file.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    width, height = int(fields[1]), int(fields[2])
    pixels = data[at + 1:]
    return width, height, [[tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
                           for y in range(height)]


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
        self.assertEqual(list(rows[0]), ["string", "fret", "measured_mm", "ideal_mm", "error_mm", "error_cents",
                                         "cents_uncertainty", "from_equal_cents", "worth_moving", "standard_errors",
                                         "fitted", "cut_off"])
        # How it plays: the flattest fret is the one whose from_equal is lowest, and the cures follow.
        flattest = min(rows, key=lambda row: float(row["from_equal_cents"]))
        self.assertIn("as it plays against equal temperament: worst %.2f cents flat at fret %s, RMS "
                      % (-float(flattest["from_equal_cents"]), flattest["fret"]), report)
        self.assertRegex(report, r"cures, by the cents they leave:\n  move the saddle [0-9.]+ mm toward the nut: "
                                 r"worst [0-9.]+ cents, RMS [0-9.]+\n")
        # With the string set the strings play it, as the string model has them pressed onto each fret.
        played = check("--measured", VINTAGE, "--string-set", STEEL, "--action-12", "2.2mm").stdout.decode()
        self.assertIn("as it plays against equal temperament (the string model: E2 A2 D3 G3 B3 E4): worst ", played)
        parsed = json.loads(check("--measured", VINTAGE, "--format", "json").stdout)
        board = parsed["checks"][0]
        self.assertEqual((board["string"], board["rule"], board["reported_rule"], parsed["measured_from"]),
                         (None, "18", "18", "nut"))
        self.assertAlmostEqual(board["fits"][0]["scale_mm"], 628.65, delta=board["fits"][0]["interval_factor_99"] *
                               board["fits"][0]["scale_error_mm"])
        self.assertAlmostEqual(board["fits"][0]["offset_mm"], 0.3, delta=0.06)
        scale, nut = board["fits"][0]["scale_mm"], board["fits"][0]["offset_mm"]
        for row, fret in zip(rows, board["frets"]):
            self.assertAlmostEqual(float(row["error_mm"]), fret["error_mm"], places=4)
            # The rule of 18 plays flat of equal temperament by 1.05 cents a fret more, the closed form; the nut
            # standing behind the rule's lengthens the open string; and the fret is off by its own error.
            k = fret["fret"]
            expected = 1200 * k * math.log2(18 / 17) - 100 * k + 1200 * math.log2((scale + nut) / scale)
            self.assertAlmostEqual(fret["from_equal_cents"], expected + fret["error_cents"], delta=0.25)
        self.assertEqual(check("--measured", "-", "--format", "json", stdin=self.read(VINTAGE)).stdout,
                         check("--measured", VINTAGE, "--format", "json").stdout)

    def test_a_fret_moved_is_found_in_inches_too(self):
        board = self.write("moved.csv", moved_board())
        parsed = json.loads(check("--measured", board, "--units", "in", "--format", "json").stdout)
        frets = parsed["checks"][0]["frets"]
        self.assertEqual([fret["fret"] for fret in frets if fret["worth_moving"]], [20])
        self.assertAlmostEqual(frets[19]["error_cents"], 1200 * math.log2(204.7 / 204.3), delta=0.05)
        self.assertEqual((parsed["unit"], parsed["checks"][0]["rule"], parsed["checks"][0]["reported_rule"]),
                         ("in", "equal", "equal"))  # fret 20 left out, the rest tell equal temperament
        self.assertIn("in inches", check("--measured", board, "--units", "in").stdout.decode())
        self.assertEqual([row["fret"] for row in csv.DictReader(io.StringIO(
            check("--measured", board, "--units", "in", "--tolerance", "0.01", "--format", "csv").stdout.decode()))
            if row["worth_moving"] == "yes"], ["20"])  # fret 20 left out, the rest fit to their rounding

    def test_the_pdf_report_plots_each_fret_to_scale_over_the_text(self):
        board = self.write("moved.csv", moved_board())
        report = os.path.join(self.folder, "report.pdf")
        run = check("--measured", board, "--units", "in", "--format", "pdf", "--paper", "a4", "-o", report)
        self.assertEqual(run.returncode, 0, run.stderr)
        text = subprocess.run(["pdftotext", "-layout", report, "-"], capture_output=True, check=True).stdout.decode()
        # The verdict and the cure first, in large type, as the text report says them.
        head = [" ".join(line.split()) for line in text.splitlines() if line.strip()][:4]
        said = check("--measured", board, "--units", "in").stdout.decode()
        best_cure = said.split("cures, by the cents they leave:\n  ")[1].split("\n")[0]
        self.assertEqual(head, ["TALVO check of a measured board",
                                "rule: equal temperament (the rule of 17.817 is the same to within 1e-8)",
                                "it plays 3.40 cents sharp at fret 20, its worst", "cure: " + best_cure])
        words = " ".join(text.split())
        for line in check("--measured", board, "--units", "in").stdout.decode().splitlines():
            self.assertIn(" ".join(line.split()), words)
        info = subprocess.run(["pdfinfo", report], capture_output=True, check=True).stdout.decode()
        self.assertIn("595.276 x 841.89 pts (A4)", info)
        subprocess.run(["pdftoppm", "-r", str(DPI), "-f", "1", "-l", "1", report, os.path.join(self.folder, "page")],
                       check=True)
        width, height, rows = ppm(os.path.join(self.folder, "page-1.ppm"))
        band = [y for y in range(height) if sum(1 for p in rows[y][:width // 2] if p == (224, 240, 224)) > 100]
        # The band is 3 cents either way: its middle is no error, its half height 3 cents.
        zero, per_cent = (band[0] + band[-1] + 1) / 2, (band[-1] + 1 - band[0]) / 2 / 3
        blue = [[x for x in range(width) if rows[y][x][2] > 150 and rows[y][x][0] < 60] for y in range(height)]
        half = (band[-1] + 1 - band[0]) / 2  # the plot runs 5 cents either way, the legend below it
        columns = sorted({x for y in range(height) for x in blue[y] if abs(y - zero) < 2 * half})
        markers, start = [], columns[0]
        for before, x in zip(columns, columns[1:] + [None]):
            if x != before + 1:
                markers.append((start + before) / 2)
                start = x
        self.assertEqual(len(markers), 22)
        gaps = [b - a for a, b in zip(markers, markers[1:])]
        self.assertLess(max(gaps) - min(gaps), 1.5)  # the frets evenly along
        fret20 = markers[19]
        widest = max(range(height), key=lambda y: sum(1 for x in blue[y] if abs(x - fret20) < 5))
        self.assertAlmostEqual((zero - widest - 0.5) / per_cent, 1200 * math.log2(204.7 / 204.3), delta=0.1)
        # Under it the board as measured, nut to saddle: fret 20, the one to refret, in red where it stands.
        red_rows = [y for y in range(height) if any(p[0] > 180 and p[1] < 60 and p[2] < 60 for p in rows[y])]
        row = rows[red_rows[len(red_rows) // 2]]

        def runs(hit):
            found, start = [], None
            for x in range(width + 1):
                inside = x < width and hit(row[x])
                if inside and start is None:
                    start = x
                if not inside and start is not None:
                    found.append((start + x - 1) / 2)
                    start = None
            return found
        black = runs(lambda p: max(p) < 80)
        red = runs(lambda p: p[0] > 180 and p[1] < 60 and p[2] < 60)
        self.assertEqual(len(red), 1)
        place = 25.5 * (1 - 2 ** (-20 / 12)) + 0.4 / 25.4  # inches from the nut, on a scale of 25.5
        self.assertAlmostEqual((red[0] - black[0]) / (black[-1] - black[0]), place / 25.5, delta=1 / (black[-1] - black[0]))

    def test_a_board_measured_along_each_string_is_checked_string_by_string(self):
        rows = ["string,fret,from_nut,unit"]
        for string, scale in ((1, 686.0), (2, 667.0), (3, 648.0)):
            rows += ["%d,%d,%.4f,mm" % (string, k, scale * (1 - 2 ** (-k / 12))) for k in range(1, 21)]
        board = self.write("fanned.csv", "\n".join(rows) + "\n")
        parsed = json.loads(check("--measured", board, "--format", "json").stdout)
        self.assertEqual([c["string"] for c in parsed["checks"]], [1, 2, 3])
        for each, scale in zip(parsed["checks"], (686.0, 667.0, 648.0)):
            self.assertEqual(each["reported_rule"], "equal")
            equal = next(fit for fit in each["fits"] if fit["rule"] == "equal")
            self.assertAlmostEqual(equal["scale_mm"], scale, places=2)
        table = list(csv.DictReader(io.StringIO(check("--measured", board, "--format", "csv").stdout.decode())))
        self.assertEqual([row["string"] for row in table], ["1"] * 20 + ["2"] * 20 + ["3"] * 20)
        self.assertIn("\nstring 2, 20 frets:\n", check("--measured", board).stdout.decode())

    def test_the_tuner_readings_give_the_cure(self):
        run = check("--measured", READINGS, *GUITAR)
        self.assertEqual(run.returncode, 0, run.stderr)
        report = run.stdout.decode()
        cure = report.split("\ncure:\n")[1].split("\n\n")[0].splitlines()
        # Strings as players number them, 6 the low E, each with its note, so that a file numbered the other way shows.
        self.assertEqual([line.split(") ")[0].strip() + ")" for line in cure[:-1]],
                         ["move the saddle of string 6 (E2)", "move the saddle of string 5 (A2)",
                          "move the saddle of string 4 (D3)", "move the saddle of string 2 (B3)"])
        self.assertEqual(cure[-1], "  refret fret 7")
        # The same readings with each string named by its note: the same report.
        notes = {"1": "E4", "2": "B3", "3": "G3", "4": "D3", "5": "A2", "6": "E2"}
        with open(READINGS) as file:
            lines = file.read().splitlines()
        named = [line if line.startswith("#") or line.startswith("string") or not line else
                 ",".join([notes[line.split(",")[0]]] + line.split(",")[1:]) for line in lines]
        by_note = self.write("by-note.csv", "\n".join(named) + "\n")
        self.assertEqual(check("--measured", by_note, *GUITAR).stdout, run.stdout)
        parsed = json.loads(check("--measured", READINGS, *GUITAR, "--format", "json").stdout)
        self.assertEqual((parsed["refret"], parsed["unit"], len(parsed["strings"])), ([7], "in", 6))
        for string in parsed["strings"]:
            # The example was made with every saddle 2.0 mm behind its place and the nut where it should be.
            self.assertAlmostEqual(string["saddle_now_mm"], 2.0, delta=3 * string["saddle_now_error_mm"] + 0.05)
        for string in parsed["strings"]:  # the nut cut where it should be: each string's at 0 within its interval
            self.assertAlmostEqual(string["nut_now_mm"], 0, delta=string["interval_factor_99"] * string["nut_now_error_mm"])
        self.assertIsNone(parsed["nut_move_mm"])  # the model's nut moves differ by more than 0.1 mm across the strings
        table = list(csv.DictReader(io.StringIO(check("--measured", READINGS, *GUITAR, "--format", "csv").stdout.decode())))
        self.assertEqual(len(table), 60)
        self.assertEqual(sorted({row["fret"] for row in table if row["refret"] == "yes"}), ["7"])
        for row, reading in zip(table, [r for s in parsed["strings"] for r in s["readings"]]):
            self.assertAlmostEqual(float(row["after_cents"]), reading["after_cents"], places=3)
        harmonic = json.loads(check("--measured", READINGS, *GUITAR, "--against", "harmonic", "--format", "json").stdout)
        self.assertEqual(harmonic["against"], "harmonic")
        # The harmonic itself runs sharp, by about as much at every fret: the same readings against it are sharper
        # notes, which each string's nut, the same at every fret, takes up: it stands further from the saddle.
        for string, against_open in zip(harmonic["strings"], parsed["strings"]):
            self.assertLess(string["nut_now_mm"], against_open["nut_now_mm"] - 0.005)
        # Every move the cure leaves out says why: at a tolerance of 0 none is under it, and each left out lies
        # inside its 99 % interval, which the line gives as the JSON's factor times the standard error.
        for tolerance, reason in (("100", "under the tolerance"), ("0", "inside its interval")):
            judged = json.loads(check("--measured", READINGS, *GUITAR, "--tolerance", tolerance, "--format", "json",
                                      "--units", "mm").stdout)
            text = check("--measured", READINGS, *GUITAR, "--tolerance", tolerance, "--units", "mm").stdout.decode()
            left = text.split("left out of the cure:\n")[1].split("\n\n")[0].splitlines() if "left out" in text else []
            expected = []
            for string in judged["strings"]:
                name = "string %d (%s)" % (string["string"], string["pitch"])
                for part, verdict, move, error in (("the saddle of", string["saddle_verdict"], string["saddle_move_mm"],
                                                    string["saddle_now_error_mm"]),
                                                   ("the nut at", string["nut_verdict"], string["nut_move_mm"],
                                                    string["nut_now_error_mm"])):
                    self.assertIn(verdict, ("worth", reason))
                    if verdict == "worth":
                        continue
                    why = ("it changes no note by more than 100 cents" if tolerance == "100" else
                           "inside its 99 %% interval, +/- %.3f" % (string["interval_factor_99"] * error))
                    expected.append("  %s %s, %+.3f mm: %s" % (part, name, move, why))
            self.assertEqual(left, expected)
            self.assertEqual(len(expected) > 0, True)
        pdf = os.path.join(self.folder, "readings.pdf")
        self.assertEqual(check("--measured", READINGS, *GUITAR, "--format", "pdf", "-o", pdf).returncode, 0)
        self.assertIn("refret fret 7", subprocess.run(["pdftotext", pdf, "-"], capture_output=True).stdout.decode())

    def test_each_bad_input_is_one_line_and_exit_2(self):
        board = self.write("bad.csv", "fret,from_nut\n1,36mm\n2,abc\n")
        cases = [
            (["--measured", board], "talvo: --measured: %s:3: 'abc' is not a length: give 36.35mm, 1.431in, or a number with a "
                                    "unit column or --units\n" % board),
            (["--measured", self.write("dup.csv", "fret,from_nut\n1,36mm\n1,36mm\n")],
             "talvo: --measured: %s/dup.csv:3: fret 1 is given twice, first on line 2\n" % self.folder),
            (["--measured", VINTAGE, "--tolerance", "x"], "talvo: --tolerance: 'x' is not a number of cents from 0 to 100\n"),
            (["--measured", VINTAGE, "--format", "xml"], None),
            (["--measured", VINTAGE, "--format", "pdf", "--paper", "a5"], None),
            (["--measured", READINGS, "--scale", "25.5in"],
             "talvo: --string-set: a tuner's readings are fitted with the strings' model: give the string set\n"),
            (["--measured", READINGS, "--string-set", STEEL], "talvo: --scale: a tuner's readings need the instrument's scale\n"),
            (["--measured", READINGS, *GUITAR, "--against", "twelfth"], None),
            (["--measured", READINGS, *GUITAR, "--action-nut", "50mm"], None),
            # A scale no instrument has: the fit would move the saddles by metres.
            (["--measured", READINGS, "--string-set", STEEL, "--scale", "0.001mm"],
             "talvo: --measured: string 6's readings put its saddle or nut over a twentieth of the scale from its "
             "place: check --scale, the string set and the readings\n"),
            (["--measured", VINTAGE, "--scale", "25.5in"],
             "talvo: --scale: is for a tuner's readings (string,fret,cents); %s measures distances\n" % VINTAGE),
            (["--measured", VINTAGE, "--standard-errors", "1e-300"],
             "talvo: --standard-errors: '1e-300' is not a number of standard errors from 2 to 100\n"),
            (["--measured", VINTAGE, "--standard-errors", "1e308"],
             "talvo: --standard-errors: '1e308' is not a number of standard errors from 2 to 100\n"),
            (["--measured", READINGS, *GUITAR, "--standard-errors", "5"],
             "talvo: --standard-errors: is for a measured board's distances; %s holds a tuner's readings\n"
             % READINGS),
            (["--measured", VINTAGE, "--action-12", "2mm"],
             "talvo: --action-12: is the string model's: give --string-set as well\n"),
            (["--measured", self.write("seven.csv", "string,fret,cents\n7,12,+3\n"), *GUITAR],
             "talvo: --measured: %s/seven.csv:2: '7' is not a string of the string set: give 1 (the highest) to 6, "
             "or a note one string has, such as E2\n"
             % self.folder),
            (["--measured", VINTAGE, "--units", "furlong"], None),
            (["--measured", os.path.join(self.folder, "none.csv")], None),
            ([], "talvo: check: --measured is required: the measured board or a tuner's readings, a CSV; see talvo check "
                 "--help\n"),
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
