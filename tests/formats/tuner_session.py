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
import re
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

    def test_the_text_marks_each_string_on_its_tastino(self):
        scala = os.path.join(EXAMPLES, "meantone.scl")
        request = ["--scale", "600mm", "--strings", "6", "--tuning", ",".join(LUTE), "--scala", scala, "--frets", "8",
                   "--tied", "--merge-cents", "10"]
        text = talvo(*request).decode().splitlines()
        start = next(i for i, line in enumerate(text) if line.startswith("tied frets"))
        self.assertEqual(text[start + 1].split(), ["fret", "6", "5", "4", "3", "2", "1"])
        on = {(row["fret"], row["string"]): row["on"] for row in talvo.rows(*request, "--table", "tuner")}
        for line in text[start + 2:start + 10]:
            fret, *cells = line.split()
            for string, cell in zip(range(6, 0, -1), cells):
                self.assertEqual(cell.startswith("*"), on[(fret, str(string))] == "tastino", (fret, string))
                self.assertAlmostEqual(float(cell.lstrip("*")), 0, delta=0.005)

    def test_tied_frets_are_not_cut(self):
        result = run("--scale", "600mm", "--strings", "6", "--tied", "--format", "gcode")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr,
                         b"talvo: --tied: tied frets and their tastini are tied and glued on, not cut: no G-code\n")


def pitch_of(frequency_or_note):
    if frequency_or_note.endswith("Hz"):
        return float(frequency_or_note[:-2])
    note = frequency_or_note
    flat = -1 if len(note) == 3 and note[1] == "b" else 0
    return 440 * 2 ** ((semitones(note.replace("b", "")) + flat - 69) / 12)


def error_cents_at(f0, tension, core, modulus, scale, b, c, ratio, fret):
    """The string model in SI, with no setbacks: what a fret at `fret` from the nut plays
    against the note at `ratio` above the open string, in cents."""
    open_length = math.hypot(scale, c - b)
    behind = math.hypot(fret, b)
    sounding = math.hypot(scale - fret, c)
    mu = tension / (2 * scale * f0) ** 2
    pressed = tension + modulus * math.pi * core ** 2 / 4 * (behind + sounding - open_length) / open_length

    def pitch(length, t, m):
        stiffness = math.pi ** 3 * modulus * core ** 4 / (64 * t * length ** 2)
        return (math.sqrt(t / m) / (2 * length) * math.sqrt(1 + stiffness)
                * (1 + 2 * math.sqrt(stiffness) / math.pi + 4 * stiffness / math.pi ** 2))
    return 1200 * math.log2(pitch(sounding, pressed, mu * open_length / (behind + sounding))
                            / (pitch(open_length, tension, mu) * ratio))


def in_tune_place(string, scale, b, c, ratio):
    """Where the fret plays its note: bisection, the cents falling as the fret nears the nut."""
    low, high = scale * (1 - 1 / ratio) - 0.005, scale * (1 - 1 / ratio) + 0.005
    for _ in range(100):
        middle = (low + high) / 2
        (high, low) = (middle, low) if error_cents_at(*string, scale, b, c, ratio, middle) > 0 else (high, middle)
    return (low + high) / 2


def string_set(path):
    """(f0, tension N, core m, modulus Pa) of each string, bass first, read here."""
    force = {"N": 1, "kgf": 9.80665, "lbf": 4.4482216152605}
    with open(path) as strings:
        rows = list(csv.DictReader(line for line in strings if not line.startswith("#")))
    def newtons(text):
        unit = next(u for u in ("kgf", "lbf", "N") if text.endswith(u))
        return float(text[:-len(unit)]) * force[unit]
    return [(pitch_of(row["pitch"]), newtons(row["tension"]), float((row["core"] or row["gauge"])[:-2]) / 1000,
             2.2e9 if row["modulus"] == "nylon" else 207e9) for row in rows]


class GutFretTest(unittest.TestCase):
    """Gut frets graded from 1.4 to 0.6 mm on a 60 cm lute."""

    GAUGES = [1.4 + (0.6 - 1.4) * k / 11 for k in range(12)]

    def test_each_fret_moves_to_where_the_model_plays_its_note_over_its_gauge(self):
        strings = string_set(os.path.join(EXAMPLES, "strings", "classical.csv"))
        rows = talvo.rows("--scale", "60cm", "--units", "mm", "--strings", "6", "--string-set",
                          os.path.join(EXAMPLES, "strings", "classical.csv"), "--fret-gauges", "1.4mm,0.6mm",
                          "--frets", "12", "--saddle-height", "3mm", "--saddle-setback", "0mm,0mm",
                          "--table", "fret-offsets")
        self.assertEqual(len(rows), 72)
        for row in rows:
            fret, string = int(row["fret"]), int(row["string"])
            ratio, gauge = 2 ** (fret / 12), self.GAUGES[fret - 1] / 1000
            place = in_tune_place(strings[6 - string], 0.6, gauge, 0.003, ratio)
            self.assertAlmostEqual(float(row["offset"]), (place - 0.6 * (1 - 1 / ratio)) * 1000, delta=0.001, msg=row)
        frets = talvo.rows("--scale", "60cm", "--units", "mm", "--strings", "6", "--string-set",
                           os.path.join(EXAMPLES, "strings", "classical.csv"), "--fret-gauges", "1.4mm,0.6mm",
                           "--frets", "12")
        for row, gauge in zip(frets[1:], self.GAUGES):
            self.assertAlmostEqual(float(row["gauge_mm"]), gauge, delta=1e-9)

    def test_without_a_string_set_each_heights_cents_on_a_typical_nylon_string(self):
        rows = talvo.rows("--scale", "60cm", "--units", "mm", "--strings", "6", "--fret-gauges", "1.4mm,0.6mm",
                          "--frets", "12")
        mu = 1140 * math.pi * 0.00071 ** 2 / 4
        e4 = 440 * 2 ** (-5 / 12)
        nylon = (e4, mu * (2 * 0.6 * e4) ** 2, 0.00071, 2.2e9)
        for row, gauge in zip(rows[1:], self.GAUGES):
            ratio = 2 ** (int(row["fret"]) / 12)
            fret = 0.6 * (1 - 1 / ratio)
            adds = (error_cents_at(*nylon, 0.6, gauge / 1000, 0.0035, ratio, fret)
                    - error_cents_at(*nylon, 0.6, 0, 0.0035, ratio, fret))
            self.assertAlmostEqual(float(row["height_cents"]), adds, delta=0.01)
        self.assertIn(b"a typical nylon string", talvo("--scale", "60cm", "--strings", "6", "--fret-gauges", "1mm"))

    def test_bad_gauges_are_refused(self):
        for gauges, why in (("5mm", "'5mm' is not a fret's gauge from 0.2 to 3 mm, such as 1.4mm"),
                            ("1mm,0.9mm,0.8mm", "gives 3 gauges: give one a fret (12), one for them all, or the first "
                                                "and the last")):
            result = run("--scale", "60cm", "--strings", "6", "--frets", "12", "--fret-gauges", gauges)
            self.assertEqual(result.returncode, 2)
            self.assertEqual(result.stderr.decode(), f"talvo: --fret-gauges: {why}\n")


class UnitWeightTest(unittest.TestCase):
    """A set bought by its unit weights: each tension against T = UW (2 L f)^2 / 386.4."""

    def test_the_tension_table_against_the_catalogues_formula(self):
        path = os.path.join(EXAMPLES, "strings", "light-steel-unit-weights.csv")
        with open(path) as strings:
            catalogue = list(csv.DictReader(line for line in strings if not line.startswith("#")))
        rows = talvo.rows("--scale", "25.5in", "--strings", "6", "--string-set", path, "--table", "tension")
        self.assertEqual(len(rows), 7)
        total = 0
        for row, string in zip(rows, catalogue):
            pounds = float(string["unit_weight"][:-5]) * (2 * 25.5 * pitch_of(string["pitch"])) ** 2 / 386.4
            self.assertAlmostEqual(float(row["tension_lbf"]), pounds, delta=0.01)
            total += pounds
        self.assertEqual(rows[-1]["string"], "total")
        self.assertAlmostEqual(float(rows[-1]["tension_lbf"]), total, delta=0.01)
        # Worked back from the chart's tensions, the wound strings give them again.
        with open(os.path.join(EXAMPLES, "strings", "light-steel.csv")) as strings:
            chart = list(csv.DictReader(line for line in strings if not line.startswith("#")))
        for row, string in zip(rows[:4], chart):
            self.assertAlmostEqual(float(row["tension_lbf"]), float(string["tension"][:-3]), delta=0.01)

    def test_the_text_gives_each_tension_and_the_total_as_the_csv(self):
        request = ["--scale", "25.5in", "--strings", "6", "--string-set",
                   os.path.join(EXAMPLES, "strings", "light-steel-unit-weights.csv"), "--table", "tension"]
        rows = talvo.rows(*request)
        lines = talvo(*request).decode().splitlines()
        header = next(i for i, line in enumerate(lines) if line.split()[:2] == ["string", "pitch"])
        self.assertEqual(lines[header].split()[-3:], ["N", "lbf", "kgf"])
        for line, row in zip(lines[header + 1:], rows):
            self.assertEqual(line.split()[0], row["string"])
            self.assertEqual(line.split()[-3:], [f"{float(row['tension_n']):.1f}", f"{float(row['tension_lbf']):.2f}",
                                                 f"{float(row['tension_kgf']):.2f}"])

    def test_a_row_with_both_or_neither_is_refused_on_its_line(self):
        header = "pitch,gauge,core,tension,unit_weight,modulus\n"
        for rows, why in (("E4,0.012in,,23lbf,0.0000319lb/in,steel\n", "2: gives both a tension and a unit weight: "
                                                                           "give one"),
                          ("E4,0.012in,,23lbf,,steel\nE2,0.053in,0.017in,,,steel\n",
                           "3: gives neither a tension nor a unit weight (only a plain steel string may give its gauge "
                           "alone)")):
            path = os.path.join(WORK, "set.csv")
            with open(path, "w") as strings:
                strings.write(header + rows)
            result = run("--scale", "25.5in", "--string-set", path)
            self.assertEqual(result.returncode, 2)
            self.assertEqual(result.stderr.decode(), f"talvo: --string-set: {path}:{why}\n")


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

    def test_the_designers_baglama_preset_carries_the_example_chart(self):
        with open(os.path.join(HERE, "..", "..", "src", "designer", "page", "designer.js"), encoding="utf-8") as page:
            source = page.read()
        start = source.index("const baglamaChart =")
        pieces = re.findall(r"'([^']*)'", source[start:source.index(";", start)])
        with open(BAGLAMA, encoding="utf-8") as chart:
            wanted = "".join(line for line in chart if not line.startswith("#"))
        self.assertEqual("".join(pieces).replace("\\n", "\n"), wanted)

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
