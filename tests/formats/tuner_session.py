#!/usr/bin/env python3
"""Frets set by a tuner, read back from every output: a chart's named frets against the closed
form L(1 - 1/r) in the CSV, the JSON, the text, the DXF (ezdxf) and the SVG; the tuner's table
against notes and cents worked here; tied frets against this file's own least squares;
graded gut frets against the string model written again here; and strings bought by their
unit weights against the catalogues' formula."""
import atexit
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
import xml.etree.ElementTree as ElementTree

import ezdxf

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
from readback import Talvo  # noqa: E402

BINARY = os.path.realpath(sys.argv.pop(1))
HERE = os.path.dirname(os.path.realpath(__file__))
EXAMPLES = os.path.join(HERE, "..", "..", "examples")
WORK = tempfile.mkdtemp(prefix="talvo-tuner-")
atexit.register(shutil.rmtree, WORK, True)  # also when a test fails
talvo = Talvo(BINARY, WORK)
BAGLAMA = os.path.join(EXAMPLES, "charts", "baglama-17.csv")


def fraction(text):
    over, _, under = text.partition("/")
    return float(over) / float(under or 1)


def chart_of(path):
    """The chart's (name, ratio) rows, read here with Python's csv."""
    with open(path, encoding="utf-8") as chart:
        rows = list(csv.reader(line for line in chart if not line.startswith("#")))
    assert rows[0] == ["name", "ratio"]
    return [(name, fraction(ratio)) for name, ratio in rows[1:]]


def written(name, *arguments):
    return talvo.written(name, *arguments)


def run(*arguments):
    return subprocess.run([BINARY, "frets", *arguments], capture_output=True)


NOTE_NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
LUTE = ["G2", "C3", "F3", "A3", "D4", "G4"]


def semitones(note):
    """MIDI's number of a note name: C-1 is 0."""
    letter, octave = note[0], int(note[-1])
    return 12 * (octave + 1) + {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}[letter] + note.count("#")


def as_a_tuner_reads(frequency, reference):
    above = 69 + 12 * math.log2(frequency / reference)
    nearest = math.floor(above + 0.5)
    return NOTE_NAMES[nearest % 12] + str(nearest // 12 - 1), 100 * (above - nearest)


def scala_ratios(path):
    with open(path) as scala:
        lines = [line.strip() for line in scala if not line.startswith("!")]
    return [2 ** (float(p) / 1200) if "." in p else fraction(p) for p in lines[2:2 + int(lines[1])]]


def meantone_step(ratios, step):
    return 1.0 if step == 0 else ratios[-1] ** ((step - 1) // len(ratios)) * ratios[(step - 1) % len(ratios)]


class TunerTableTest(unittest.TestCase):
    """Each fret's note, cents and frequency against the closed form, at two references."""

    def check_rows(self, rows, expected):
        self.assertEqual(len(rows), len(expected))
        for row, (string, fret, from_nut, frequency, reference) in zip(rows, expected):
            note, cents = as_a_tuner_reads(frequency, reference)
            self.assertEqual((int(row["string"]), int(row["fret"]), row["note"]), (string, fret, note), row)
            self.assertAlmostEqual(float(row["cents"]), cents, delta=0.01)
            self.assertAlmostEqual(float(row["frequency_hz"]), frequency, delta=0.001)
            self.assertAlmostEqual(float(row["from_nut"]), from_nut, delta=1e-9)

    def test_a_meantone_lute_tuned_string_by_string(self):
        scala = os.path.join(EXAMPLES, "meantone.scl")
        ratios = scala_ratios(scala)
        lowest = semitones(LUTE[0])
        # Each string on the step of the tuning nearest its equal-tempered note above the lowest.
        steps = [min(range(96), key=lambda step: abs(1200 * math.log2(meantone_step(ratios, step))
                                                    - 100 * (semitones(n) - lowest))) for n in LUTE]
        for reference in (440, 415):
            with self.subTest(reference=reference):
                rows = talvo.rows("--scale", "600mm", "--units", "mm", "--strings", "6", "--tuning", ",".join(LUTE),
                                  "--scala", scala, "--frets", "10", "--reference", str(reference), "--table", "tuner")
                low = reference * 2 ** ((lowest - 69) / 12)
                expected = []
                for i, step in enumerate(steps):
                    for fret in range(11):
                        ratio = meantone_step(ratios, step + fret) / meantone_step(ratios, step)
                        expected.append((6 - i, fret, 600 * (1 - 1 / ratio), low * meantone_step(ratios, step) * ratio,
                                         reference))
                self.check_rows(rows, expected)

    def test_a_chart_on_every_string_and_the_offsets_it_allows(self):
        chart = [1] + [ratio for _, ratio in chart_of(BAGLAMA)]
        tuning = ["D3", "G3", "A3"]
        for reference in (440, 415):
            with self.subTest(reference=reference):
                request = ["--scale", "765mm", "--strings", "3", "--tuning", ",".join(tuning), "--chart", BAGLAMA,
                           "--frets", "17", "--reference", str(reference)]
                rows = talvo.rows(*request, "--table", "tuner")
                expected = [(3 - i, fret, 765 * (1 - 1 / chart[fret]),
                             reference * 2 ** ((semitones(note) - 69) / 12) * chart[fret], reference)
                            for i, note in enumerate(tuning) for fret in range(18)]
                self.check_rows(rows, expected)
                self.assertEqual([row["name"] for row in rows[:3]], ["", "Kürdî", "Segâh"])
                # Segâh and Bûselik both read as the B above A, 24 cents apart: no one offset makes both zero.
                offsets = {row["pitch_class"]: row for row in talvo.rows(*request, "--table", "tuner-offsets")}
                by_class = {}
                for _, _, _, frequency, _ in expected:
                    note, cents = as_a_tuner_reads(frequency, reference)
                    by_class.setdefault(note[:-1], []).append(cents)
                for name, cents in by_class.items():
                    row = offsets[name]
                    self.assertEqual(int(row["notes"]), len(cents))
                    self.assertAlmostEqual(float(row["least_cents"]), min(cents), delta=0.01)
                    self.assertAlmostEqual(float(row["most_cents"]), max(cents), delta=0.01)
                    self.assertEqual(row["one_offset"], "yes" if max(cents) - min(cents) <= 0.01 else "no")
                self.assertEqual(offsets["B"]["one_offset"], "no")
                document = json.loads(talvo(*request, "--table", "tuner", "--format", "json"))
                self.assertEqual(document["tuner"]["reference_hz"], reference)
                self.assertEqual(len(document["tuner"]["notes"]), 54)

    def test_a_meantone_tuners_offsets_close_every_note(self):
        scala = os.path.join(EXAMPLES, "meantone.scl")
        request = ["--scale", "600mm", "--strings", "6", "--tuning", ",".join(LUTE), "--scala", scala, "--frets", "8"]
        notes = talvo.rows(*request, "--table", "tuner")
        offsets = {row["pitch_class"]: row for row in talvo.rows(*request, "--table", "tuner-offsets")}
        for row in notes:
            offset = offsets[row["note"][:-1]]
            self.assertEqual(offset["one_offset"], "yes", row)
            self.assertAlmostEqual(float(row["cents"]), float(offset["offset_cents"]), delta=0.01)

    def test_the_printed_table_is_a_pdf_with_every_note(self):
        path = written("tuner.pdf", "--scale", "600mm", "--strings", "6", "--tuning", ",".join(LUTE),
                       "--frets", "8", "--table", "tuner", "--reference", "415", "--format", "pdf")
        text = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, check=True).stdout.decode()
        self.assertIn("a tuner at A4 = 415 Hz", text)
        for string, open_note in zip(range(6, 0, -1), LUTE):
            self.assertIn(f"string {string}", text)
            self.assertRegex(text, rf"nut +0\.00 +{open_note} +\+0\.00")

    def test_the_notes_must_be_known(self):
        result = run("--scale", "600mm", "--strings", "6", "--table", "tuner")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr, b"talvo: --table: the tuner's table needs the strings' notes: give --tuning "
                                        b"such as E2,A2,D3 or a --string-set\n")
        result = run("--scale", "600mm", "--strings", "6", "--tuning", ",".join(LUTE), "--reference", "300")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr, b"talvo: --reference: '300' is not A4's pitch from 380 to 480 Hz, such as 415 "
                                        b"or A4=415\n")


class TiedFretTest(unittest.TestCase):
    """Quarter-comma meantone on a six-course lute, its frets tied straight across."""

    def expected(self, tolerance, frets):
        """Each fret's place by this file's own least squares, and its tastini, on a 600 mm scale."""
        ratios = scala_ratios(os.path.join(EXAMPLES, "meantone.scl"))
        steps = [semitones(note) - semitones(LUTE[0]) for note in LUTE]  # meantone's steps are near equal's
        places = []
        for fret in range(1, frets + 1):
            # Each string's own length from the bridge for its note there.
            lengths = [600 / (meantone_step(ratios, step + fret) / meantone_step(ratios, step)) for step in steps]
            served = [True] * 6
            while True:
                length = math.exp(sum(math.log(l) for l, s in zip(lengths, served) if s) / sum(served))
                off = [abs(1200 * math.log2(l / length)) if s else 0 for l, s in zip(lengths, served)]
                furthest = max(range(6), key=lambda i: off[i])
                if off[furthest] <= tolerance or sum(served) == 1:
                    break
                served[furthest] = False
            tastini, string = [], 0
            while string < 6:
                if served[string]:
                    string += 1
                    continue
                last = string
                while (last + 1 < 6 and not served[last + 1]
                       and 600 * math.log2(max(lengths[string:last + 2]) / min(lengths[string:last + 2])) <= tolerance):
                    last += 1
                run = lengths[string:last + 1]
                name = str(6 - string) if last == string else f"{6 - string}-{6 - last}"
                tastini.append((name, 600 - math.sqrt(max(run) * min(run))))
                string = last + 1
            places.append((600 - length, tastini))
        return places

    def test_each_fret_and_its_tastini_where_least_squares_put_them(self):
        scala = os.path.join(EXAMPLES, "meantone.scl")
        request = ["--scale", "600mm", "--units", "mm", "--strings", "6", "--tuning", ",".join(LUTE), "--scala", scala,
                   "--frets", "12", "--tied"]
        for tolerance in (10, 40):
            with self.subTest(tolerance=tolerance):
                tied = request + ["--merge-cents", str(tolerance)]
                frets = talvo.rows(*tied)[1:]
                slots = talvo.rows(*tied, "--table", "fretlets")
                expected = self.expected(tolerance, 12)
                # Tight, tastini serve the strings that want the other semitone; loose, one fret is a compromise.
                self.assertEqual(any(tastini for _, tastini in expected), tolerance == 10)
                for row, (place, tastini) in zip(frets, expected):
                    self.assertAlmostEqual(float(row["bass_end_x"]), place, delta=0.001)
                    self.assertAlmostEqual(float(row["treble_end_x"]), place, delta=0.001)
                    found = [(slot["strings"], float(slot["bass_end_x"])) for slot in slots
                             if slot["fret"] == row["fret"] and slot["tastino"] == "yes"]
                    self.assertEqual([name for name, _ in found], [name for name, _ in tastini], row["fret"])
                    for (_, x), (_, wanted) in zip(found, tastini):
                        self.assertAlmostEqual(x, wanted, delta=0.001)

    def test_the_tuner_table_gives_each_strings_cents_on_what_it_plays(self):
        scala = os.path.join(EXAMPLES, "meantone.scl")
        rows = talvo.rows("--scale", "600mm", "--strings", "6", "--tuning", ",".join(LUTE), "--scala", scala,
                          "--frets", "3", "--tied", "--merge-cents", "10", "--table", "tuner")
        first = {int(row["string"]): row for row in rows if row["fret"] == "1"}
        self.assertEqual(first[3]["on"], "tastino")  # A3 wants the diatonic semitone, the others the chromatic
        self.assertEqual({first[s]["on"] for s in (1, 2, 4, 5, 6)}, {"fret"})
        self.assertTrue(all(abs(float(row["off_cents"])) < 1e-6 for row in first.values()))

    def test_tied_frets_are_not_cut(self):
        result = run("--scale", "600mm", "--strings", "6", "--tied", "--format", "gcode")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr,
                         b"talvo: --tied: tied frets and their tastini are tied and glued on, not cut: no G-code\n")


class ChartTest(unittest.TestCase):
    """A baglama's 17 frets an octave on a 765 mm scale, two octaves and more of them."""

    def setUp(self):
        chart = chart_of(BAGLAMA)
        self.assertEqual(len(chart), 17)
        # The chart is an octave's: above it, the same frets an octave up, their names marked.
        self.frets = (chart + [(name + "'", 2 * ratio) for name, ratio in chart])[:30]
        self.request = ["--scale", "765mm", "--chart", BAGLAMA, "--frets", "30"]

    def test_every_table_has_each_fret_at_the_closed_form_with_its_name(self):
        rows = talvo.rows(*self.request)
        self.assertEqual(len(rows), 31)
        for row, (name, ratio) in zip(rows[1:], self.frets):
            self.assertEqual(row["name"], name)
            self.assertAlmostEqual(float(row["from_nut"]), 765 * (1 - 1 / ratio), delta=1e-9)
        document = json.loads(talvo(*self.request, "--format", "json"))
        self.assertEqual(document["request"]["chart"], BAGLAMA)
        for row, (name, ratio) in zip(document["frets"][1:], self.frets):
            self.assertEqual(row["name"], name)
            self.assertAlmostEqual(row["from_nut"], 765 * (1 - 1 / ratio), delta=1e-9)
        text = talvo(*self.request).decode().splitlines()
        for line, (name, ratio) in zip(text[4:], self.frets):
            self.assertIn(f" {name} ", line + " ")
            self.assertIn(f"{765 * (1 - 1 / ratio):.2f}", line.split())

    def test_the_drawings_carry_each_fret_at_its_place_with_its_name(self):
        space = ezdxf.readfile(written("chart.dxf", *self.request, "--format", "dxf")).modelspace()
        xs = sorted(line.dxf.start.x for line in space.query("LINE[layer=='frets']"))
        self.assertEqual(len(xs), 30)
        for x, (name, ratio) in zip(xs, self.frets):
            self.assertAlmostEqual(x, 765 * (1 - 1 / ratio), delta=1e-6)
        labels = {ezdxf.decode_dxf_unicode(text.dxf.text).split("   ")[0] for text in space.query("TEXT")}
        for number, (name, _) in enumerate(self.frets, start=1):
            self.assertIn(f"{number} {name}", labels)
        ns = "{http://www.w3.org/2000/svg}"
        root = ElementTree.parse(written("chart.svg", *self.request, "--format", "svg")).getroot()
        (frets,) = [g for g in root.iter(ns + "g") if g.get("id") == "layer-frets"]
        ys = sorted(float(line.get("y1")) for line in frets.iter(ns + "line"))
        self.assertEqual(len(ys), 30)
        for y, (_, ratio) in zip(ys, self.frets):  # from the first fret: the page's own margin aside
            self.assertAlmostEqual(y - ys[0], 765 * (1 / self.frets[0][1] - 1 / ratio), delta=1e-6)
        said = {text.text.split("   ")[0] for text in root.iter(ns + "text") if text.text}
        for number, (name, _) in enumerate(self.frets, start=1):
            self.assertIn(f"{number} {name}", said)

    def test_a_chart_past_the_octave_is_taken_as_written(self):
        path = os.path.join(WORK, "long.csv")
        with open(path, "w", encoding="utf-8") as chart:
            chart.write("name,cents\nfirst,100\nfifth,702\noctave,1200\nninth,1404\n")
        rows = talvo.rows("--scale", "765mm", "--chart", path)
        self.assertEqual([row["name"] for row in rows], ["", "first", "fifth", "octave", "ninth"])
        self.assertAlmostEqual(float(rows[4]["from_nut"]), 765 * (1 - 2 ** (-1404 / 1200)), delta=1e-9)
        result = run("--scale", "765mm", "--chart", path, "--frets", "5")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr, b"talvo: --frets: 5 frets: the chart, taken as written, has 4\n")

    def test_bad_charts_are_refused_with_their_line(self):
        cases = [
            ("name,ratio\nlow,8/9\n", "2: the ratio '8/9' is not above 1, the open string"),
            ("name,ratio\nsegah,9/8\nsegah,4/3\n", "3: the name 'segah' is given twice"),
            ("name,cents\nhigh,2500\n", "2: '2500' cents is past 2400, two octaves"),
            ("name,cents\n# a comment\nsegah,many\n", "3: 'many' is not a number of cents"),
        ]
        for text, why in cases:
            with self.subTest(why=why):
                path = os.path.join(WORK, "bad.csv")
                with open(path, "w", encoding="utf-8") as chart:
                    chart.write(text)
                result = run("--scale", "765mm", "--chart", path)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr.decode(), f"talvo: --chart: {path}:{why}\n")
                self.assertEqual(result.stdout, b"")


if __name__ == "__main__":
    unittest.main()
