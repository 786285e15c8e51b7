#!/usr/bin/env python3
"""Fret templates read back with the tools a maker opens them with: pdfinfo and pdftoppm
for the PDF, rsvg-convert and headless Chromium (network off) for the SVG, ezdxf for the
DXF. Lengths are measured in pixels at a known resolution."""
import csv
import io
import math
import os
import pty
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from xml.etree import ElementTree

import ezdxf
from PIL import Image

BINARY = os.path.realpath(sys.argv.pop(1))
WORK = tempfile.mkdtemp(prefix="talvo-templates-")
STRIP_LEFT_MM = 22  # where the strip's edge stands on the page, and its default width
STRIP_WIDTH_MM = 60
MARGIN_MM = 10
TILED = ["--config", "c", "--frets", "40", "--scale", "36in"]


def talvo(*arguments, **options):
    return subprocess.run([BINARY, "frets", *arguments], capture_output=True, **options)


def written(name, *arguments):
    path = os.path.join(WORK, name)
    result = talvo(*arguments, "-o", path)
    assert result.returncode == 0, result.stderr
    return path


def exact_from_nut_mm(*request):
    """The exact distances of the nut, every fret and the bridge, from the CSV."""
    result = talvo(*request, "--units", "mm", "--format", "csv")
    rows = list(csv.DictReader(io.StringIO(result.stdout.decode(), newline="")))
    return [float(row["from_nut"]) for row in rows] + [float(rows[0]["from_bridge"])]


def dark(pixel, threshold):
    return pixel < threshold


def line_centres(image, left_px, right_px, top_px, bottom_px, threshold=160, coverage=0.9):
    """Rows dark across nearly all of the strip, grouped into lines, each line's centre
    weighted by darkness. A dashed line or text does not cover the strip."""
    pixels = image.load()
    width = right_px - left_px
    rows = []
    for y in range(top_px, bottom_px):
        count = sum(1 for x in range(left_px, right_px) if dark(pixels[x, y], threshold))
        rows.append((y, count / width))
    centres, run = [], []
    for y, covered in rows + [(bottom_px, 0)]:
        if covered >= coverage:
            run.append(y)
        elif run:
            weights = [255 - pixels[(left_px + right_px) // 2, row] for row in run]
            centres.append(sum(row * w for row, w in zip(run, weights)) / max(sum(weights), 1) + 0.5)
            run = []
    return centres


def bar_lengths(image, bottom_px):
    """The longest dark run of each row above bottom_px, for rows that are a bar's."""
    pixels = image.load()
    lengths = []
    for y in range(bottom_px):
        longest = current = 0
        for x in range(image.width):
            current = current + 1 if pixels[x, y] < 128 else 0
            longest = max(longest, current)
        if longest > 300:
            lengths.append(longest)
    return lengths


def matched_offset(centres, expected_mm, px_per_mm, tolerance=1.0):
    """The one shift that puts every line found on an exact position, within tolerance.
    Returns the largest miss."""
    best = None
    for anchor in expected_mm:
        offset = centres[0] - anchor * px_per_mm
        misses = [min(abs(c - (e * px_per_mm + offset)) for e in expected_mm) for c in centres]
        if best is None or max(misses) < best:
            best = max(misses)
    return best


class PdfTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pdf = written("tiled.pdf", *TILED, "--format", "pdf", "--paper", "letter")
        prefix = os.path.join(WORK, "page")
        subprocess.run(["pdftoppm", "-r", "300", "-gray", cls.pdf, prefix], check=True)
        cls.pages = sorted(p for p in os.listdir(WORK) if p.startswith("page"))
        cls.expected = exact_from_nut_mm(*TILED)

    def test_every_page_is_the_papers_size(self):
        info = subprocess.run(["pdfinfo", "-f", "1", "-l", "99", self.pdf], capture_output=True, text=True).stdout
        sizes = [line for line in info.splitlines() if line.startswith("Page") and "size" in line]
        self.assertEqual(len(sizes), len(self.pages))
        self.assertGreaterEqual(len(sizes), 4)
        for line in sizes:
            self.assertIn("612 x 792 pts", line)
        a4 = written("a4.pdf", *TILED, "--format", "pdf", "--paper", "a4")
        self.assertIn("595.276 x 841.89 pts", subprocess.run(["pdfinfo", a4], capture_output=True, text=True).stdout)

    def test_the_bars_measure_their_lengths_on_every_page(self):
        for page in self.pages:
            image = Image.open(os.path.join(WORK, page))
            lengths = bar_lengths(image, 700)
            metric = [n for n in lengths if n < 1190]
            inch = [n for n in lengths if n >= 1190]
            self.assertAlmostEqual(len(metric), 47, delta=2, msg=page)  # 4 mm thick
            self.assertAlmostEqual(sum(metric) / len(metric), 1181.1, delta=2, msg=page)
            self.assertAlmostEqual(sum(inch) / len(inch), 1200, delta=2, msg=page)

    def test_the_lines_stand_at_the_exact_positions_on_every_page(self):
        px_per_mm = 300 / 25.4
        left, right = int((STRIP_LEFT_MM + 2) * px_per_mm), int((STRIP_LEFT_MM + STRIP_WIDTH_MM - 2) * px_per_mm)
        found = 0
        for number, page in enumerate(self.pages):
            image = Image.open(os.path.join(WORK, page))
            centres = line_centres(image, left, right, int(58 * px_per_mm), image.height - int(20 * px_per_mm))
            self.assertGreaterEqual(len(centres), 2, page)
            self.assertLessEqual(matched_offset(centres, self.expected, px_per_mm), 1.0, page)
            if number == 0:  # the nut is the first line, 5 mm below the strip's top
                self.assertAlmostEqual(centres[0], (58 + 5) * px_per_mm, delta=1)
            found += len(centres)
        self.assertGreaterEqual(found, len(self.expected))  # every line, some twice where tiles overlap

    def test_the_boards_own_paper_holds_it_on_one_page_at_true_size(self):
        pdf = written("board-paper.pdf", *TILED, "--format", "pdf", "--paper", "board")
        info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
        self.assertIn("Pages:           1\n", info)
        prefix = os.path.join(WORK, "board-paper")
        subprocess.run(["pdftoppm", "-r", "100", "-gray", "-singlefile", pdf, prefix], check=True)
        image = Image.open(prefix + ".pgm")
        px_per_mm = 100 / 25.4
        left, right = int((STRIP_LEFT_MM + 2) * px_per_mm), int((STRIP_LEFT_MM + STRIP_WIDTH_MM - 2) * px_per_mm)
        centres = line_centres(image, left, right, int(58 * px_per_mm), image.height - int(20 * px_per_mm))
        self.assertEqual(len(centres), len(self.expected))  # the nut, every fret and the bridge, each once
        for centre, wanted in zip(centres, self.expected):
            self.assertAlmostEqual(centre, (58 + 5 + wanted) * px_per_mm, delta=1)
        self.assertLess(image.height - centres[-1], 40 * px_per_mm)  # no empty length of page after the bridge

    def test_a_correction_scales_the_bars(self):
        pdf = written("corrected.pdf", "--scale", "25.5in", "--format", "pdf", "--correction", "1.02")
        prefix = os.path.join(WORK, "corrected")
        subprocess.run(["pdftoppm", "-r", "300", "-gray", "-f", "1", "-l", "1", pdf, prefix], check=True)
        image = Image.open(next(os.path.join(WORK, p) for p in sorted(os.listdir(WORK)) if p.startswith("corrected-")))
        lengths = bar_lengths(image, int(50 * 300 / 25.4))
        metric = [n for n in lengths if n < 1215]
        inch = [n for n in lengths if n >= 1215]
        self.assertAlmostEqual(sum(metric) / len(metric), 102 * 300 / 25.4, delta=2)
        self.assertAlmostEqual(sum(inch) / len(inch), 1.02 * 1200, delta=2)

    def test_the_font_is_the_packages_embedded(self):
        fonts = subprocess.run(["pdffonts", self.pdf], capture_output=True, text=True).stdout
        self.assertIn("DejaVuSans", fonts)
        self.assertIn(" yes ", fonts)

    def test_a_pdf_is_not_written_to_a_terminal(self):
        leader, follower = pty.openpty()
        result = subprocess.run([BINARY, "frets", "--scale", "25.5in", "--format", "pdf"], stdout=follower,
                                stderr=subprocess.PIPE)
        os.close(follower)
        os.close(leader)
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"terminal", result.stderr)


def png_of_svg_by_rsvg(svg, name, dpi=96):
    png = os.path.join(WORK, name)
    subprocess.run(["rsvg-convert", "-d", str(dpi), "-p", str(dpi), "-b", "white", "-o", png, svg], check=True)
    return Image.open(png).convert("L")


def inkscape(*arguments):
    """Inkscape's command line, with a home of the test's own."""
    home = os.path.join(WORK, "inkscape-home")
    os.makedirs(home, exist_ok=True)
    return subprocess.run(["inkscape", *arguments], check=True, capture_output=True, timeout=120,
                          env={**os.environ, "HOME": home, "XDG_RUNTIME_DIR": home, "XDG_CONFIG_HOME": home,
                               "XDG_CACHE_HOME": home}).stdout


SVG = "{http://www.w3.org/2000/svg}"
INKSCAPE = "{http://www.inkscape.org/namespaces/inkscape}"


def png_of_svg_by_chromium(svg, name, width_px, height_px):
    """Headless Chromium in a network namespace of its own, only loopback up, resolving
    no host: it renders the file the test wrote, at 96 px to the inch."""
    chromium = shutil.which("chromium")
    png = os.path.join(WORK, name)
    profile = tempfile.mkdtemp(prefix="talvo-chromium-")
    flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--hide-scrollbars", f"--user-data-dir={profile}",
             "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1", f"--window-size={width_px},{height_px}",
             f"--screenshot={png}", "file://" + svg]
    if os.geteuid() == 0:
        flags.insert(0, "--no-sandbox")
    command = "ip link set lo up && exec " + " ".join(f"'{part}'" for part in [chromium, *flags])
    try:
        subprocess.run(["unshare", "--net", "sh", "-c", command], check=True, capture_output=True, timeout=120)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    return Image.open(png).convert("L")


class PdfJoinTest(unittest.TestCase):
    def test_no_cut_line_falls_within_3_mm_of_a_line_across_the_board(self):
        """Over scales, papers and fret counts: each page's dashed cut line, found in the
        margin left of the strip, against every line across the strip on that page."""
        px_per_mm = 100 / 25.4
        left, right = int((STRIP_LEFT_MM + 2) * px_per_mm), int((STRIP_LEFT_MM + STRIP_WIDTH_MM - 2) * px_per_mm)
        joins = 0
        for scale in ("12in", "25.5in", "40in"):
            for paper in ("letter", "a4", "legal", "a3"):
                for frets in ("12", "40"):
                    name = f"join-{scale}-{paper}-{frets}"
                    pdf = written(name + ".pdf", "--scale", scale, "--frets", frets, "--paper", paper, "--format", "pdf")
                    subprocess.run(["pdftoppm", "-r", "100", "-gray", pdf, os.path.join(WORK, name)], check=True)
                    for page in sorted(p for p in os.listdir(WORK) if p.startswith(name + "-"))[1:]:
                        image = Image.open(os.path.join(WORK, page))
                        top, bottom = int(58 * px_per_mm), image.height - int(20 * px_per_mm)
                        pixels = image.load()
                        cut = [y for y in range(top, bottom)
                               if any(pixels[x, y] < 128 for x in range(int(2.5 * px_per_mm), int(7.5 * px_per_mm)))]
                        self.assertTrue(cut, page)
                        cut_row = sum(cut) / len(cut) + 0.5
                        lines = line_centres(image, left, right, top, bottom, threshold=230)
                        if lines:  # a page may hold only the bare strip between fret 12 and the bridge
                            nearest = min(abs(line - cut_row) for line in lines) / px_per_mm
                            self.assertGreaterEqual(nearest, 3 - 0.5, page)
                            joins += 1
        self.assertGreater(joins, 20)


def words_of_pages(pdf):
    """Every word pdftotext finds, a list a page, each (text, x0, y0, x1, y1) in mm."""
    html = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True, check=True).stdout
    pages = []
    for page in html.split("<page ")[1:]:
        pages.append([(text, *(float(v) * 25.4 / 72 for v in box))
                      for *box, text in re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" '
                                                   r'yMax="([\d.]+)">([^<]*)</word>', page)])
    return pages


class PdfLabelsTest(unittest.TestCase):
    REQUESTS = [["--scale", "13in", "--frets", "40"], ["--scale", "25.5in", "--divisions", "72", "--frets", "40"],
                ["--scale", "36in", "--frets", "40", "--paper", "a4"],
                ["--scale", "25.5in", "--bass-scale", "27in", "--perpendicular", "7"],
                ["--scale", "25.5in", "--width", "100mm"]]

    def test_every_fret_keeps_its_distances_and_no_label_crosses_a_page_window(self):
        for number, request in enumerate(self.REQUESTS[:3]):
            with self.subTest(request=request):
                pdf = written(f"distances-{number}.pdf", *request, "--format", "pdf")
                text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True, check=True).stdout
                said = {int(fret) for fret in re.findall(r"(\d+) +nut +[\d.]+ in +bridge", text)}
                for words in words_of_pages(pdf):
                    height = 279.4 if "a4" not in request else 297
                    for text, x0, y0, x1, y1 in words:
                        middle = (y0 + y1) / 2
                        if x0 > STRIP_LEFT_MM + STRIP_WIDTH_MM and 56 < middle < height - 15:  # a label beside the strip
                            self.assertGreater(middle - (y1 - y0) / 4, 58 - 0.5, (text, y0, y1))
                            self.assertLess(middle + (y1 - y0) / 4, height - 20 + 0.5, (text, y0, y1))
                self.assertEqual(said, set(range(1, 41)))

    def test_no_two_labels_overlap_and_every_fret_is_numbered_inside_the_strip(self):
        for number, request in enumerate(self.REQUESTS):
            with self.subTest(request=request):
                pages = words_of_pages(written(f"labels-{number}.pdf", *request, "--format", "pdf"))
                inside = set()
                for words in pages:
                    # pdftotext's boxes run from the font's ascent to its descent: their middle
                    # half is the letters' own.
                    boxes = [(t, x0, y0 + (y1 - y0) / 4, x1, y1 - (y1 - y0) / 4) for t, x0, y0, x1, y1 in words]
                    for i, a in enumerate(boxes):
                        for b in boxes[i + 1:]:
                            overlap = a[1] < b[3] and b[1] < a[3] and a[2] < b[4] and b[2] < a[4]
                            self.assertFalse(overlap, f"{a} and {b}")
                    paper_width = 210 if "a4" in request else 215.9
                    self.assertLess(max(x1 for t, x0, y0, x1, y1 in words), paper_width - MARGIN_MM + 1, "past the margin")
                    # Nothing below the header reaches the crosses at the right margin.
                    self.assertLess(max(x1 for t, x0, y0, x1, y1 in words if y0 > 58), paper_width - MARGIN_MM - 8)
                    strip = 100 if "100mm" in request else STRIP_WIDTH_MM
                    inside |= {t for t, x0, y0, x1, y1 in words
                               if x0 > STRIP_LEFT_MM and x1 < STRIP_LEFT_MM + strip and y0 > 58 and t.isdigit()}
                frets = int(request[request.index("--frets") + 1]) if "--frets" in request else 24
                self.assertEqual(inside, {str(fret) for fret in range(1, frets + 1)})


class SvgTest(unittest.TestCase):
    REQUEST = ["--config", "m", "--frets", "long", "--scale", "25.5in"]

    @classmethod
    def setUpClass(cls):
        cls.svg = written("template.svg", *cls.REQUEST, "--format", "svg")
        cls.expected = exact_from_nut_mm(*cls.REQUEST)

    def check_rendering(self, image):
        px_per_mm = 96 / 25.4
        metric = [n for n in bar_lengths(image, int(45 * px_per_mm)) if n < 381]
        inch = [n for n in bar_lengths(image, int(45 * px_per_mm)) if n >= 381]
        self.assertAlmostEqual(sum(metric) / len(metric), 100 * px_per_mm, delta=2)
        self.assertAlmostEqual(sum(inch) / len(inch), 101.6 * px_per_mm, delta=2)
        left, right = int((STRIP_LEFT_MM + 2) * px_per_mm), int((STRIP_LEFT_MM + STRIP_WIDTH_MM - 2) * px_per_mm)
        centres = line_centres(image, left, right, int(56 * px_per_mm), image.height, threshold=230)
        self.assertEqual(len(centres), len(self.expected))
        for centre, exact in zip(centres, self.expected):
            self.assertAlmostEqual(centre, (58 + 5 + exact) * px_per_mm, delta=1)

    def test_the_file_is_one_true_size_piece_that_fetches_nothing(self):
        with open(self.svg) as svg:
            text = svg.read()
        self.assertRegex(text, r'width="[0-9.]+mm" height="[0-9.]+mm" viewBox="0 0 [0-9.]+ [0-9.]+"')
        self.assertNotIn("href", text)
        self.assertNotIn("url(", text)
        self.assertIn(">6½   nut 11.9918 in   bridge 13.5082 in</text>", text)

    def test_rsvg_convert_renders_it_at_true_size(self):
        self.check_rendering(png_of_svg_by_rsvg(self.svg, "rsvg.png"))

    def test_each_kind_of_line_is_an_inkscape_layer_and_no_number_has_binary_noise(self):
        tree = ElementTree.parse(self.svg)
        layers = {g.get(INKSCAPE + "label"): g for g in tree.iter(SVG + "g") if g.get(INKSCAPE + "groupmode") == "layer"}
        self.assertEqual(set(layers), {"title", "outline", "centre", "frets", "labels"})
        self.assertEqual(len(layers["frets"].findall(SVG + "line")), 19)
        with open(self.svg) as svg:
            numbers = re.findall(r"-?\d+\.\d+", svg.read())
        self.assertTrue(numbers)
        self.assertFalse([n for n in numbers if re.search(r"9999999|0000000[1-9]", n)])
        listed = inkscape("--query-all", self.svg).decode()
        self.assertIn("layer-frets,", listed)

    def test_labels_keep_their_runs_of_blanks_in_rsvg_and_inkscape(self):
        """The same label with its runs of blanks collapsed must come out narrower."""
        with open(self.svg) as svg:
            text = svg.read()
        label = ">6½   nut 11.9918 in   bridge 13.5082 in<"
        collapsed = os.path.join(WORK, "collapsed.svg")
        with open(collapsed, "w") as svg:
            svg.write(text.replace(label, " ".join(label.split())))
        def widths(path):
            listed = inkscape("--query-all", path).decode().splitlines()
            return [float(line.split(",")[3]) for line in listed if line.startswith("text")]
        kept, narrowed = widths(self.svg), widths(collapsed)
        changed = [(a, b) for a, b in zip(kept, narrowed) if a != b]
        self.assertEqual(len(changed), 1)
        self.assertGreater(changed[0][0] - changed[0][1], 2 * 96 / 25.4)  # four blanks of 2.5 mm text: over 2 mm
        for path, name in ((self.svg, "kept.png"), (collapsed, "collapsed.png")):
            image = png_of_svg_by_rsvg(path, name, dpi=200)
            row = int((5 + 58 + self.expected[7] + 1.25) * 200 / 25.4)  # through the label of 6½
            darks = [x for x in range(image.width) if min(image.getpixel((x, y)) for y in range(row - 8, row + 8)) < 128]
            if name == "kept.png":
                kept_end = max(darks)
            else:
                self.assertGreater(kept_end - max(darks), 2 * 200 / 25.4)

    def test_the_cut_style_has_hairlines_in_a_colour_an_operation_and_no_text(self):
        cut = written("cut.svg", *self.REQUEST, "--kerf", "0.6mm", "--format", "svg", "--cut")
        tree = ElementTree.parse(cut)
        self.assertEqual(list(tree.iter(SVG + "text")), [])
        strokes = {(g.get(INKSCAPE + "label"), g.get("stroke")) for g in tree.iter(SVG + "g") if g.get(INKSCAPE + "label")}
        self.assertEqual(strokes, {("outline", "#000000"), ("centre", "#808080"), ("frets", "#0000ff"), ("kerf", "#ff0000")})
        widths = {e.get("stroke-width") for e in tree.iter() if e.get("stroke-width")}
        self.assertEqual(widths, {"0.01"})
        self.assertEqual(len(list(tree.iter(SVG + "polygon"))), 19 + 1)  # the slots and the outline
        # As a laser's software opens it: Inkscape finds the three layers and a slot in the kerf's.
        listed = inkscape("--query-all", cut).decode()
        for layer in ("layer-outline,", "layer-frets,", "layer-kerf,"):
            self.assertIn(layer, listed)
        self.assertNotIn("text", listed)

    def test_chromium_renders_it_at_true_size(self):
        size = png_of_svg_by_rsvg(self.svg, "size.png").size
        self.check_rendering(png_of_svg_by_chromium(self.svg, "chromium.png", *size))


class DxfTest(unittest.TestCase):
    def test_layers_units_and_every_fret_at_its_exact_x(self):
        for units, code in (("in", 1), ("mm", 4)):
            with self.subTest(units=units):
                request = ["--scale", "25.5in", "--units", units]
                path = written(f"frets-{units}.dxf", *request, "--format", "dxf")
                document = ezdxf.readfile(path)
                audit = document.audit()
                self.assertEqual((len(audit.fixes), len(audit.errors)), (0, 0), [f.message for f in audit.fixes])
                self.assertEqual(document.header["$INSUNITS"], code)
                for layer in ("outline", "frets", "kerf", "labels"):
                    self.assertTrue(document.layers.has_entry(layer), layer)
                result = talvo(*request, "--format", "csv")
                rows = list(csv.DictReader(io.StringIO(result.stdout.decode(), newline="")))
                frets = list(document.modelspace().query("LINE[layer=='frets']"))
                xs = sorted(line.dxf.start.x for line in frets)
                self.assertEqual(len(xs), 24)
                for line in frets:
                    self.assertEqual(line.dxf.start.x, line.dxf.end.x)
                for x, row in zip(xs, rows[1:]):
                    self.assertAlmostEqual(x, float(row["from_nut"]), delta=1e-6)
                # The strip's outline one closed polyline: the nut on x = 0, the centre line on y = 0.
                (outline,) = document.modelspace().query("LWPOLYLINE[layer=='outline']")
                self.assertTrue(outline.closed)
                half, scale = 30 / {"in": 25.4, "mm": 1}[units], float(rows[0]["from_bridge"])
                self.assertEqual([tuple(round(v, 9) for v in point) for point in outline.get_points("xy")],
                                 [(0, round(-half, 9)), (scale, round(-half, 9)), (scale, round(half, 9)), (0, round(half, 9))])

    def test_labels_stand_across_the_board_and_keep_their_characters(self):
        path = written("labels.dxf", "--config", "modified", "--scale", "25.5in", "--format", "dxf")
        texts = list(ezdxf.readfile(path).modelspace().query("TEXT"))
        self.assertEqual({text.dxf.rotation for text in texts}, {90.0})
        labels = [ezdxf.decode_dxf_unicode(text.dxf.text) for text in texts]
        self.assertIn("6½   nut 12.7500 in   bridge 12.7500 in"[:2], [label[:2] for label in labels])
        self.assertTrue(all(ord(c) < 128 for text in texts for c in text.dxf.text))
        with open(path, "rb") as raw:
            self.assertTrue(all(byte < 128 for byte in raw.read()))

    def test_librecad_renders_every_fret_at_its_place(self):
        """LibreCAD's own renderer, at 1:1 on an A4 page with the nut on its left edge."""
        request = ["--scale", "200mm", "--frets", "12"]
        dxf = written("librecad.dxf", *request, "--format", "dxf")
        pdf = os.path.join(WORK, "librecad.pdf")
        settings = os.path.join(WORK, "librecad-home")
        os.makedirs(settings, mode=0o700, exist_ok=True)
        subprocess.run(["librecad", "dxf2pdf", "-s", "1", "-m", "-o", pdf, dxf], check=True, capture_output=True,
                       env={**os.environ, "QT_QPA_PLATFORM": "offscreen", "HOME": settings, "XDG_RUNTIME_DIR": settings,
                            "XDG_CONFIG_HOME": settings})
        subprocess.run(["pdftoppm", "-r", "200", "-gray", "-singlefile", pdf, os.path.join(WORK, "librecad")], check=True)
        image = Image.open(os.path.join(WORK, "librecad.pgm"))
        px_per_mm = 200 / 25.4
        row = image.height - int(15 * px_per_mm)  # across the 60 mm strip, clear of its centre line
        pixels = image.load()
        darks = [x for x in range(image.width) if pixels[x, row] < 128]
        runs, widths, start = [], [], None
        for x, after in zip(darks, darks[1:] + [None]):
            start = x if start is None else start
            if after != x + 1:
                runs.append((start + x + 1) / 2)
                widths.append(x + 1 - start)
                start = None
        expected = [mm * px_per_mm for mm in exact_from_nut_mm(*request)]  # the nut, every fret, the bridge
        self.assertEqual(len(runs), len(expected), runs)
        self.assertLessEqual(max(widths[1:-1]), 0.35 * px_per_mm, widths)  # thin lines: the frets' layer weighs 0.25 mm
        self.assertLess(runs[0], 3)  # the nut's line, half of it past the page's edge
        for measured, wanted in zip(runs[1:], expected[1:]):
            self.assertAlmostEqual(measured, wanted, delta=1.5)


class ExtendTest(unittest.TestCase):
    def test_every_fret_line_runs_past_both_edges_by_the_extension(self):
        """The DXF's fret lines at each fret's x, together from 30 + 25 mm on the bass side of
        the centre line to as far on the treble side; the PDF has room for 12 mm only."""
        request = ["--scale", "648mm", "--frets", "12"]
        document = ezdxf.readfile(written("extended.dxf", *request, "--extend", "25mm", "--format", "dxf"))
        reach = {}
        for line in document.modelspace().query("LINE[layer=='frets']"):
            x = round(line.dxf.start.x, 6)
            self.assertAlmostEqual(line.dxf.start.x, line.dxf.end.x, delta=1e-9)
            low, high = reach.get(x, (math.inf, -math.inf))
            reach[x] = (min(low, line.dxf.start.y, line.dxf.end.y), max(high, line.dxf.start.y, line.dxf.end.y))
        expected = exact_from_nut_mm(*request)[1:-1]
        self.assertEqual(len(reach), len(expected))
        for (x, (low, high)), wanted in zip(sorted(reach.items()), expected):
            self.assertAlmostEqual(x, wanted, delta=1e-6)
            self.assertAlmostEqual(low, -55, delta=1e-9)
            self.assertAlmostEqual(high, 55, delta=1e-9)
        refused = talvo(*request, "--extend", "25mm", "--format", "pdf", "-o", os.path.join(WORK, "extended.pdf"))
        self.assertEqual(refused.returncode, 2)
        self.assertIn(b"--extend: 25 mm past the edge reaches the page's left margin; a PDF has room for 12 mm", refused.stderr)
        on_its_own = talvo(*request, "--extend", "25mm", "--paper", "board", "--format", "pdf", "-o", os.path.join(WORK, "extended.pdf"))
        self.assertEqual(on_its_own.returncode, 2)  # the board's own page has the same left margin
        self.assertIn(b"--extend: 25 mm past the edge reaches the page's left margin", on_its_own.stderr)
        self.assertEqual(talvo(*request, "--extend", "12mm", "--format", "pdf", "-o", os.path.join(WORK, "extended.pdf")).returncode, 0)
        table = talvo(*request, "--extend", "12mm")
        self.assertIn(b"talvo: warning: --extend draws the fret lines of a template; a text table has no use for it", table.stderr)


class KerfTest(unittest.TestCase):
    def test_the_edges_stand_the_kerf_apart_around_each_centre_in_every_format(self):
        request = ["--scale", "25.5in", "--frets", "12", "--kerf", "1mm"]
        expected = exact_from_nut_mm(*request[:4])
        document = ezdxf.readfile(written("kerf.dxf", *request, "--format", "dxf"))
        self.assertEqual(len(document.modelspace().query("LINE[layer=='kerf']")), 0)
        slots = sorted(document.modelspace().query("LWPOLYLINE[layer=='kerf']"), key=lambda p: p.vertices_in_wcs().__next__().x)
        self.assertEqual(len(slots), 12)
        for slot, centre in zip(slots, expected[1:-1]):
            self.assertTrue(slot.closed)
            xs = sorted({round(x, 9) for x, y in slot.get_points("xy")})
            ys = sorted({round(y, 9) for x, y in slot.get_points("xy")})
            self.assertEqual(len(slot), 4)
            self.assertAlmostEqual(xs[1] - xs[0], 1 / 25.4, delta=1e-9)
            self.assertAlmostEqual((xs[0] + xs[1]) / 2, centre / 25.4, delta=1e-9)
            self.assertEqual(ys, [round(-30 / 25.4, 9), round(30 / 25.4, 9)])
        px_per_mm = 300 / 25.4  # the centre line between the edges is 0.1 mm: too thin for 96 dpi
        image = png_of_svg_by_rsvg(written("kerf.svg", *request, "--format", "svg"), "kerf-svg.png", dpi=300)
        left, right = int((STRIP_LEFT_MM + 2) * px_per_mm), int((STRIP_LEFT_MM + STRIP_WIDTH_MM - 2) * px_per_mm)
        centres = line_centres(image, left, right, int(56 * px_per_mm), image.height, threshold=200, coverage=0.8)
        self.assertEqual(len(centres), 2 + 3 * 12)
        for fret in range(12):
            edge, centre, other = centres[1 + 3 * fret:4 + 3 * fret]
            self.assertAlmostEqual(other - edge, 1 * px_per_mm, delta=1)
            self.assertAlmostEqual((edge + other) / 2, centre, delta=1)
        pdf = written("kerf.pdf", *request, "--format", "pdf")
        subprocess.run(["pdftoppm", "-r", "300", "-gray", "-f", "1", "-l", "1", pdf, os.path.join(WORK, "kerfpage")],
                       check=True)
        image = Image.open(next(os.path.join(WORK, p) for p in sorted(os.listdir(WORK)) if p.startswith("kerfpage")))
        px_per_mm = 300 / 25.4
        left, right = int((STRIP_LEFT_MM + 2) * px_per_mm), int((STRIP_LEFT_MM + STRIP_WIDTH_MM - 2) * px_per_mm)
        centres = line_centres(image, left, right, int(58 * px_per_mm), image.height - int(20 * px_per_mm),
                               threshold=200, coverage=0.8)
        self.assertAlmostEqual(centres[3] - centres[1], 1 * px_per_mm, delta=1)
        self.assertAlmostEqual((centres[3] + centres[1]) / 2, centres[2], delta=1)


# No margins and the whole scale: the board's edges are its outer strings, as the closed forms have them.
FANNED = ["--scale", "25.5in", "--bass-scale", "27in", "--perpendicular", "7", "--overhang", "0mm", "--board-end", "bridge"]
TREBLE_MM, BASS_MM = 25.5 * 25.4, 27 * 25.4


def fanned_dxf(*extra):
    """The fanned board's DXF in mm: its 24 frets in order, each (start, end) as (x, y)
    with the treble end first, and its 6 strings, treble first, each (nut, bridge); y
    across the strip as the PDF and the SVG lay it, from the board's outermost edge."""
    document = ezdxf.readfile(written("fanned.dxf", *FANNED, *extra, "--units", "mm", "--format", "dxf"))
    (outline,) = document.modelspace().query("LWPOLYLINE[layer=='outline']")
    low = min(y for _, y in outline.get_points("xy"))
    frets = sorted(document.modelspace().query("LINE[layer=='frets']"), key=lambda line: line.dxf.start.x)
    frets = [((f.dxf.start.x, f.dxf.start.y - low), (f.dxf.end.x, f.dxf.end.y - low)) for f in frets]
    along = [line for line in document.modelspace().query("LINE[layer=='strings']")
             if abs(line.dxf.end.x - line.dxf.start.x) > 100]
    strings = [((line.dxf.start.x, line.dxf.start.y - low), (line.dxf.end.x, line.dxf.end.y - low)) for line in along]
    treble_first = sorted(strings, key=lambda string: math.dist(*string))
    return document, frets, treble_first


def point_to_line_mm(point, line):
    (x1, y1), (x2, y2) = line
    return abs((x2 - x1) * (y1 - point[1]) - (x1 - point[0]) * (y2 - y1)) / math.dist(line[0], line[1])


class FannedPdfTest(unittest.TestCase):
    def test_the_ends_of_fret_12_stand_where_the_dxf_puts_them(self):
        _, frets, strings = fanned_dxf()
        pdf = written("fanned.pdf", *FANNED, "--format", "pdf", "--paper", "letter")
        subprocess.run(["pdftoppm", "-r", "300", "-gray", pdf, os.path.join(WORK, "fanned")], check=True)
        pages = sorted(p for p in os.listdir(WORK) if p.startswith("fanned-"))
        start = min(nut[0] for nut, _ in strings)  # the bass end of the slanted nut
        tile_length = 279.4 - 10 - 10 - 58
        px_per_mm = 300 / 25.4
        (x, y), (other_x, other_y) = frets[11]
        for (end_x, end_y), (far_x, far_y) in (((x, y), (other_x, other_y)), ((other_x, other_y), (x, y))):
            inward = 1.5 if far_y > end_y else -1.5  # a column just inside the edge, where only the fret crosses
            at_y = end_y + inward
            at_x = end_x + (far_x - end_x) * inward / (far_y - end_y)
            page = int((at_x - (start - 5)) // (tile_length - 15))
            top = start - 5 + page * (tile_length - 15)
            expected_row = (58 + at_x - top) * px_per_mm
            image = Image.open(os.path.join(WORK, pages[page]))
            column = int((STRIP_LEFT_MM + at_y) * px_per_mm)
            self.assertAlmostEqual(nearest_crossing(image, column, expected_row, 160), expected_row, delta=1)


def nearest_crossing(image, column, expected_row, threshold):
    """The centre of the dark run down one pixel column that stands nearest a row."""
    pixels = image.load()
    runs, run = [], []
    for row in range(image.height):
        if pixels[column, row] < threshold:
            run.append(row)
        elif run:
            runs.append(sum(run) / len(run) + 0.5)
            run = []
    return min(runs, key=lambda centre: abs(centre - expected_row))


class FannedSvgAndDxfTest(unittest.TestCase):
    def test_the_dxf_board_has_the_properties_of_a_fan_either_hand(self):
        for hand in ([], ["--left-handed"]):
            with self.subTest(hand=hand):
                document, frets, strings = fanned_dxf(*hand)
                self.assertFalse(document.audit().has_errors)
                self.assertEqual((len(frets), len(strings)), (24, 6))
                # The outer strings as long as their scales; the inner ones equally spaced
                # between them on the straight nut and bridge.
                self.assertAlmostEqual(math.dist(*strings[0]), TREBLE_MM, delta=1e-9)
                self.assertAlmostEqual(math.dist(*strings[-1]), BASS_MM, delta=1e-9)
                for i, string in enumerate(strings):
                    for end in (0, 1):
                        between = [a + (b - a) * i / 5 for a, b in zip(strings[0][end], strings[-1][end])]
                        self.assertAlmostEqual(math.dist(string[end], between), 0, delta=1e-9)
                treble, bass = strings[0], strings[-1]
                for fret, (one, other) in enumerate(frets, start=1):
                    # Its ends on the board's edges, each where its string is shortened to scale / 2^(k/12).
                    ends = sorted((one, other), key=lambda end: point_to_line_mm(end, treble))
                    self.assertLess(point_to_line_mm(ends[0], treble), 1e-9)
                    self.assertLess(point_to_line_mm(ends[1], bass), 1e-9)
                    self.assertAlmostEqual(math.dist(ends[0], treble[1]), TREBLE_MM / 2 ** (fret / 12), delta=1e-9)
                    self.assertAlmostEqual(math.dist(ends[1], bass[1]), BASS_MM / 2 ** (fret / 12), delta=1e-9)
                (x1, _), (x2, _) = frets[6]
                self.assertAlmostEqual(x1, x2, delta=1e-9)  # fret 7 is square to the centre line
                # The bass edge: on the -y side (the left, nut up) unless left-handed, and named.
                texts = {text.dxf.text: text.dxf.insert.y for text in document.modelspace().query("TEXT")}
                self.assertEqual(texts["bass"] < texts["treble"], not hand)
                self.assertEqual(bass[0][1] < treble[0][1], not hand)

    def test_the_svg_renders_the_ends_of_fret_12_where_the_dxf_puts_them(self):
        _, frets, strings = fanned_dxf()
        image = png_of_svg_by_rsvg(written("fanned.svg", *FANNED, "--format", "svg"), "fanned-svg.png")
        px_per_mm = 96 / 25.4
        start = min(nut[0] for nut, _ in strings)  # the bass end of the slanted nut
        (x, y), (other_x, other_y) = frets[11]
        for (end_x, end_y), (far_x, far_y) in (((x, y), (other_x, other_y)), ((other_x, other_y), (x, y))):
            inward = 1.5 if far_y > end_y else -1.5
            at_y = end_y + inward
            at_x = end_x + (far_x - end_x) * inward / (far_y - end_y)
            expected_row = (58 + 5 + at_x - start) * px_per_mm
            column = int((STRIP_LEFT_MM + at_y) * px_per_mm)
            self.assertAlmostEqual(nearest_crossing(image, column, expected_row, 230), expected_row, delta=1)


class SameBytesTest(unittest.TestCase):
    def test_the_svg_and_the_dxf_name_no_paper_and_are_the_same_on_any(self):
        for extension in ("svg", "dxf"):
            with self.subTest(format=extension):
                letter = written(f"letter.{extension}", *TILED, "--format", extension, "--paper", "letter")
                a3 = written(f"a3.{extension}", *TILED, "--format", extension, "--paper", "a3")
                with open(letter, "rb") as one, open(a3, "rb") as other:
                    text = one.read()
                    self.assertEqual(text, other.read())
                self.assertNotIn(b"paper", text)
        pdf = written("named.pdf", *TILED, "--format", "pdf", "--paper", "a3")
        words = [t for t, *box in words_of_pages(pdf)[0]]
        self.assertIn("a3,", words)

    def test_the_same_request_gives_the_same_bytes(self):
        for extension in ("pdf", "svg", "dxf"):
            with self.subTest(format=extension):
                first = written(f"first.{extension}", *TILED, "--format", extension, "--kerf", "0.5mm")
                second = written(f"second.{extension}", *TILED, "--format", extension, "--kerf", "0.5mm")
                with open(first, "rb") as a, open(second, "rb") as b:
                    self.assertEqual(a.read(), b.read())


BAD_VALUES = [
    (["--kerf", "-0.5mm"], "--kerf: '-0.5mm' is not a length from 0 to 100 mm"),
    (["--kerf", "20mm"], "--kerf: '20mm' is not narrower than the closest frets"),
    (["--correction", "0"], "--correction: '0' is not a factor from 0.9 to 1.1"),
    (["--correction", "1.2"], "--correction: '1.2' is not a factor"),
    (["--correction", "0.85"], "--correction: '0.85' is not a factor"),
    (["--width", "0mm"], "--width: '0mm' is not a length above 0 and up to 1000 mm"),
    (["--kerf", "0.6"], "--kerf: '0.6' has no unit: give 0.6mm or 0.6in"),
    (["--width", "wide"], "--width: 'wide' is not a length"),
    (["--paper", "tabloid"], "--paper: 'tabloid' is not letter, a4, legal or a3"),
]


class BadValueTest(unittest.TestCase):
    def test_each_bad_value_exits_2_and_writes_nothing(self):
        for arguments, message in BAD_VALUES:
            for extension in ("pdf", "svg", "dxf"):
                with self.subTest(arguments=arguments, format=extension):
                    path = os.path.join(WORK, f"refused.{extension}")
                    result = talvo("--scale", "25.5in", "--format", extension, *arguments, "-o", path)
                    self.assertEqual(result.returncode, 2)
                    self.assertIn(message.encode(), result.stderr)
                    self.assertFalse(os.path.exists(path))

    def test_a_pdf_strip_wider_than_the_paper_is_refused_and_fits_on_larger_paper(self):
        path = os.path.join(WORK, "wide.pdf")
        refused = [(["--scale", "25.5in", "--width", "200mm"], "--width: the strip, 200.0 mm across, does not fit across "
                                                               "letter paper, which has room for 183.9 mm; give a larger --paper"),
                   (["--scale", "25.5in", "--bass-scale", "27in", "--string-spread", "150mm", "--bridge-spacing", "185mm", "--overhang", "0mm"],
                    "--bridge-spacing: the board, 185.0 mm across, does not fit across letter paper"),
                   (["--frets", "40", "--scale", "13in", "--width", "150mm"],
                    "--width: the strip, 150.0 mm across, leaves its labels no room before the crosses at the right "
                    "margin of letter paper")]
        for arguments, message in refused:
            with self.subTest(arguments=arguments):
                result = talvo("--format", "pdf", "--paper", "letter", *arguments, "-o", path)
                self.assertEqual(result.returncode, 2)
                self.assertIn(message.encode(), result.stderr)
                self.assertFalse(os.path.exists(path))
        for arguments in (refused[0][0], refused[2][0]):
            with self.subTest(arguments=arguments, paper="a3"):
                result = talvo("--format", "pdf", "--paper", "a3", *arguments, "-o", path)
                self.assertEqual(result.returncode, 0, result.stderr)
                os.remove(path)
        result = talvo("--scale", "25.5in", "--bass-scale", "27in", "--width", "100mm", "--format", "pdf",
                       "-o", os.path.join(WORK, "wide.pdf"))
        self.assertEqual(result.stderr, b"talvo: --width: a board with strings is as wide as they spread and its "
                                        b"overhang; give --overhang\n")


if __name__ == "__main__":
    try:
        unittest.main(verbosity=1)
    finally:
        shutil.rmtree(WORK, ignore_errors=True)
