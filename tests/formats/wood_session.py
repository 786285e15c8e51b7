#!/usr/bin/env python3
"""From drawing to wood, read back: the radius at every fret of a compound and of a
cylindrical board against the straight-line rule and the closed form worked here, in the
CSV, the JSON and the templates' labels (the SVG's text), and the refusals."""
import atexit
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
from readback import Talvo  # noqa: E402

BINARY = os.path.realpath(sys.argv.pop(1))
WORK = tempfile.mkdtemp(prefix="talvo-wood-")
atexit.register(shutil.rmtree, WORK, True)  # also when a test fails
talvo = Talvo(BINARY, WORK)


def run(*arguments):
    return subprocess.run([BINARY, "frets", *arguments], capture_output=True)


def fret_from_nut(scale, fret):
    return scale * (1 - 2 ** (-fret / 12))


class RadiusTest(unittest.TestCase):
    def test_a_compound_board_by_the_straight_line_rule(self):
        request = ["--scale", "25.5in", "--units", "mm", "--strings", "6", "--frets", "22", "--radius", "10in,16in"]
        rows = talvo.rows(*request, "--table", "radius")
        scale = 25.5 * 25.4
        end = fret_from_nut(scale, 22) + 6  # the board ends 6 mm past its last fret unless told
        self.assertEqual([row["label"] for row in rows[-2:]], ["end", "bridge"])
        for row in rows[:-1]:
            x = fret_from_nut(scale, int(row["fret"])) if row["fret"] else end
            self.assertAlmostEqual(float(row["x"]), x, delta=1e-6)
            self.assertAlmostEqual(float(row["radius"]), 254 + (406.4 - 254) * x / end, delta=0.01)
        # Past the end the cone goes on: the radius at the bridge is projected, not held.
        self.assertAlmostEqual(float(rows[-1]["radius"]), 254 + (406.4 - 254) * scale / end, delta=0.01)
        self.assertEqual(rows[-1]["bass_drop"], "")
        document = json.loads(talvo(*request, "--format", "json"))
        self.assertEqual([row["radius"] for row in document["radius"]], [float(row["radius"]) for row in rows])

    def test_a_cylindrical_boards_edge_drop_at_its_end(self):
        rows = talvo.rows("--scale", "25.5in", "--units", "mm", "--strings", "6", "--frets", "22", "--radius", "12in",
                          "--end-width", "56mm", "--tang-depth", "1.5mm", "--table", "radius")
        (end,) = [row for row in rows if row["label"] == "end"]
        drop = 304.8 - math.sqrt(304.8 ** 2 - 28 ** 2)
        for side in ("bass", "treble"):
            self.assertAlmostEqual(float(end[side + "_drop"]), drop, delta=0.001)
            # A slot sawn flat to the tang's depth before radiusing is shallower at the edge by the drop.
            self.assertAlmostEqual(float(end[f"flat_slot_{side}_depth"]), 1.5 - drop, delta=0.001)
        self.assertTrue(all(float(row["radius"]) == 304.8 for row in rows))

    def test_the_templates_print_the_radius_beside_each_fret(self):
        path = talvo.written("radius.svg", "--scale", "25.5in", "--strings", "6", "--frets", "12", "--radius",
                             "10in,16in", "--format", "svg")
        ns = "{http://www.w3.org/2000/svg}"
        labels = [text.text for text in ElementTree.parse(path).getroot().iter(ns + "text")
                  if text.text and text.text.startswith("12 ")]
        (twelve,) = labels
        end = fret_from_nut(25.5, 12) + 6 / 25.4
        self.assertIn(f"radius {10 + 6 * fret_from_nut(25.5, 12) / end:.4f} in", twelve)

    def test_a_radius_the_board_does_not_allow_is_refused(self):
        for arguments, why in (
                (["--strings", "6", "--end-width", "56mm", "--radius", "20mm"],
                 "--radius: 20.00 mm is not more than half the board's width, 28.00 mm"),
                (["--strings", "6", "--table", "radius"], "--table: the radius table needs the board's --radius")):
            result = run("--scale", "25.5in", *arguments)
            self.assertEqual(result.returncode, 2)
            self.assertEqual(result.stderr.decode(), f"talvo: {why}\n")


if __name__ == "__main__":
    unittest.main()
