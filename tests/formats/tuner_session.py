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
