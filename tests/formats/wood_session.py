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
from readback import Talvo, cone_drop  # noqa: E402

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
        # The drop at each fret's ends is the cone's, found here on the cone itself.
        for row, fret in zip(rows[1:], document["frets"][1:]):  # rows[0] is the nut
            for side in ("bass", "treble"):
                expected = cone_drop(254, 406.4, end, fret[side + "_end_x"], fret[side + "_end_y"])
                self.assertAlmostEqual(float(row[side + "_drop"]), expected, delta=1e-6)

    def test_the_text_gives_the_csvs_figures_column_by_column(self):
        request = ["--scale", "25.5in", "--units", "mm", "--strings", "6", "--frets", "22", "--radius", "10in,16in",
                   "--table", "radius"]
        rows = talvo.rows(*request)
        lines = talvo(*request).decode().splitlines()
        header = next(i for i, line in enumerate(lines) if line.split()[:2] == ["fret", "x"])
        for line, row in zip(lines[header + 1:], rows[:-1]):
            cells = line.split()
            self.assertEqual(cells[:3], [row["label"], f"{float(row['x']):.2f}", f"{float(row['radius']):.2f}"])
            self.assertEqual(cells[3:], [f"{float(row[name]):.3f}" for name in
                                         ("bass_drop", "treble_drop", "flat_slot_bass_depth", "flat_slot_treble_depth")])
        self.assertEqual(lines[-1].split()[:4], ["bridge", f"{float(rows[-1]['x']):.2f}",
                                                 f"{float(rows[-1]['radius']):.2f}", "projected"])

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
                # A fanned board's bass corner before the nut, where the cone carried on is narrower.
                (["--strings", "6", "--end-width", "56mm", "--bass-scale", "27in", "--perpendicular", "12",
                  "--radius", "29mm,20in"],
                 "--radius: the cone's radius is 8.84 mm at the board's corner -20.89 mm along, "
                 "not more than its 21.48 mm from the centre line"),
                (["--strings", "6", "--table", "radius"], "--table: the radius table needs the board's --radius")):
            result = run("--scale", "25.5in", *arguments)
            self.assertEqual(result.returncode, 2)
            self.assertEqual(result.stderr.decode(), f"talvo: {why}\n")


def notches(outline, edge_y, inward):
    """The notches cut into one edge of a closed outline: each one's centre along the strip,
    its width and its depth, from the corners that leave the edge."""
    found, points = [], outline + outline[:1]
    for i in range(len(points) - 3):
        a, b, c, d = points[i:i + 4]
        if (abs(a[1] - edge_y) < 1e-9 and abs(d[1] - edge_y) < 1e-9 and abs(b[1] - c[1]) < 1e-9
                and (b[1] - edge_y) * inward > 0 and abs(a[0] - b[0]) < 1e-9 and abs(c[0] - d[0]) < 1e-9):
            found.append(((a[0] + d[0]) / 2, abs(d[0] - a[0]), abs(b[1] - edge_y)))
    return sorted(found)


WIRE = ("name,crown_width,crown_height,tang_width,tang_depth,source\n"
        "medium,0.080in,0.043in,0.020in,0.060in,a wire's figures for the test\n"
        "narrow,1.8mm,1.0mm,0.5mm,1.4mm,another\n")


class FretWireTest(unittest.TestCase):
    def setUp(self):
        self.wire = os.path.join(WORK, "wire.csv")
        with open(self.wire, "w") as wire:
            wire.write(WIRE)

    def test_the_slots_are_the_tang_and_the_clearance_wide(self):
        import ezdxf
        for name, clearance, tang in (("medium", None, 0.508), ("narrow", "0.05mm", 0.5)):
            with self.subTest(wire=name):
                request = ["--scale", "650mm", "--units", "mm", "--strings", "6", "--frets", "19",
                           "--wire-file", self.wire, "--wire", name] + (["--slot-clearance", clearance] if clearance else [])
                space = ezdxf.readfile(talvo.written("wire.dxf", *request, "--format", "dxf")).modelspace()
                kerfs = list(space.query("LWPOLYLINE[layer=='kerf']"))
                self.assertEqual(len(kerfs), 19)
                for kerf in kerfs:
                    xs = sorted({round(x, 9) for x, _ in kerf.get_points("xy")})
                    self.assertAlmostEqual(xs[-1] - xs[0], tang + (0.05 if clearance else 0.03), delta=0.001)
                board = json.loads(talvo(*request, "--format", "json"))["board"]
                self.assertAlmostEqual(board["tang_mm"], tang + (0.05 if clearance else 0.03), delta=1e-9)

    def test_a_bound_boards_nip_and_a_cutter_wider_than_the_slot(self):
        rows = talvo.rows("--scale", "650mm", "--units", "mm", "--strings", "6", "--frets", "19", "--wire-file",
                          self.wire, "--wire", "medium", "--slot-stop", "2mm")
        self.assertTrue(all(abs(float(row["nip"]) - 2) < 1e-9 for row in rows[1:]))
        result = run("--scale", "650mm", "--strings", "6", "--wire-file", self.wire, "--wire", "medium",
                     "--tool-diameter", "0.6mm", "--format", "gcode")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr, b"talvo: --tool-diameter: 0.600 mm is wider than the slot, 0.538 mm\n")

    def test_crowns_too_close_and_a_wire_not_named_are_refused(self):
        for arguments, why in (
                (["--frets", "60", "--wire", "medium"],
                 "--wire: frets 44 and 45 stand 2.86 mm apart: crowns 2.03 mm wide leave less than the 1 mm a "
                 "fingertip needs between them"),
                ([], "--wire-file: gives 2 wires: name one with --wire"),
                (["--wire", "jumbo"], "--wire: 'jumbo' is not a wire of the file: medium, narrow"),
                (["--wire", "medium", "--tang", "0.6mm"], "--tang: the wire gives the tang: not with --wire-file")):
            result = run("--scale", "25.5in", "--wire-file", self.wire, *arguments)
            self.assertEqual(result.returncode, 2, arguments)
            self.assertEqual(result.stderr.decode(), f"talvo: {why}\n")


class IndexStripTest(unittest.TestCase):
    def strip(self, name, *request):
        import ezdxf
        space = ezdxf.readfile(talvo.written(name, *request, "--jig", "index-strip", "--format", "dxf")).modelspace()
        (outline,) = space.query("LWPOLYLINE[layer=='outline']")
        points = [tuple(point) for point in outline.get_points("xy")]
        half = max(y for _, y in points)
        texts = [ezdxf.decode_dxf_unicode(text.dxf.text) for text in space.query("TEXT")]
        return points, half, texts

    def test_a_notch_at_every_fret_sized_to_the_pin(self):
        for pin, millimetres in (("0.0625in", 1.5875), ("2mm", 2.0)):
            with self.subTest(pin=pin):
                points, half, _ = self.strip("strip.dxf", "--scale", "650mm", "--units", "mm", "--frets", "19",
                                             "--pin", pin)
                found = notches(points, half, -1)
                self.assertEqual(len(found), 19)
                for fret, (centre, width, depth) in enumerate(found, start=1):
                    self.assertAlmostEqual(centre, fret_from_nut(650, fret), delta=0.01)
                    self.assertAlmostEqual(width, millimetres, delta=1e-9)
                    self.assertAlmostEqual(depth, millimetres, delta=1e-9)
                self.assertEqual(notches(points, -half, 1), [])  # one scale, one edge
                self.assertEqual(min(x for x, _ in points), 0)  # the registration end at the nut

    def test_a_fanned_boards_two_scales_and_each_notchs_angle(self):
        request = ["--scale", "25.5in", "--bass-scale", "27in", "--perpendicular", "8", "--strings", "7",
                   "--frets", "24", "--units", "mm"]
        points, half, texts = self.strip("fanned.dxf", *request)
        rows = talvo.rows(*request)[1:]
        treble, bass = notches(points, half, -1), notches(points, -half, 1)
        self.assertEqual((len(treble), len(bass)), (24, 24))
        for row, (t, _, _), (b, _, _) in zip(rows, treble, bass):
            self.assertAlmostEqual(t, float(row["treble_from_nut"]), delta=0.01)
            self.assertAlmostEqual(b, float(row["bass_from_nut"]), delta=0.01)
            self.assertIn(f"{row['label']}   angle {float(row['angle_degrees']):.2f}°", texts)

    def test_the_printed_strip_measures_its_notches_in_pixels(self):
        from PIL import Image
        pdf = talvo.written("strip.pdf", "--scale", "650mm", "--units", "mm", "--frets", "19", "--jig", "index-strip",
                            "--paper", "board", "--format", "pdf")
        prefix = os.path.join(WORK, "strip")
        subprocess.run(["pdftoppm", "-r", "254", "-gray", "-singlefile", pdf, prefix], check=True)
        image = Image.open(prefix + ".pgm")
        pixels, per_mm = image.load(), 10  # 254 dots an inch
        # On the board's own page the strip's left edge stands 22 mm in and its nut 63 mm down,
        # as every template's; the column half a pin inside its right edge crosses each notch's sides.
        column, nut_px = int((22 + 30 - 0.8) * per_mm), 63 * per_mm
        sides, run = [], []
        for y in range(nut_px + 5, image.height):
            if pixels[column, y] < 128:
                run.append(y)
            elif run:
                sides.append((run[0] + run[-1]) / 2)
                run = []
        sides = sides[:38]
        for fret in range(1, 20):
            near, far = sides[2 * fret - 2], sides[2 * fret - 1]
            self.assertAlmostEqual(((near + far) / 2 - nut_px) / per_mm, fret_from_nut(650, fret), delta=0.1)
            self.assertAlmostEqual((far - near) / per_mm, 1.5875, delta=0.1)

    def test_a_pin_without_the_jig_and_a_pin_too_wide_are_refused(self):
        for arguments, why in ((["--pin", "2mm"], "--pin: is for --jig index-strip"),
                               (["--jig", "index-strip", "--frets", "40", "--pin", "9mm"],
                                "--pin: 9.000 mm is not narrower than the closest frets, "
                                f"{fret_from_nut(647.7, 40) - fret_from_nut(647.7, 39):.2f} mm apart"),
                               (["--jig", "dovetail"], "--jig: 'dovetail' is not a jig TALVO draws: index-strip")):
            result = run("--scale", "25.5in", "--format", "dxf", *arguments)
            self.assertEqual(result.returncode, 2, arguments)
            self.assertEqual(result.stderr.decode(), f"talvo: {why}\n")


if __name__ == "__main__":
    unittest.main()
