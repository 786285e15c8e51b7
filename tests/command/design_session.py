#!/usr/bin/env python3
"""Design files: a table of requests saved with --save-design and read back with --design
give every format byte for byte as the command line did, the file read by Python's own
TOML reader; options given beside a design override it; each bad file is one line with
the file, the line and the key, exit 2; a design that cannot be written is exit 1."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import tomllib
import unittest

BINARY = os.path.realpath(sys.argv.pop(1))
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
EXAMPLES = os.path.join(SOURCE, "examples")


def talvo(*arguments, cwd=None):
    return subprocess.run([BINARY, "frets", *arguments], capture_output=True, cwd=cwd)


REQUESTS = {
    "strip": ["--scale", "25.5in", "--frets", "22", "--kerf", "0.6mm", "--extend", "5mm"],
    "fanned board": ["--scale", "25.5in", "--bass-scale", "27in", "--perpendicular", "7.5", "--strings", "7", "--spacing",
                     "proportional", "--gauges", "0.059in,0.046in,0.036in,0.026in,0.017in,0.013in,0.010in", "--overhang",
                     "nut=3mm,end=4mm", "--markers", "3,5,7,9,12:2", "--marker-size", "5mm", "--left-handed", "--kerf", "0.6mm"],
    "just guitar": ["--scale", "650mm", "--scala", os.path.join(EXAMPLES, "just-intonation.scl"), "--tuning",
                    "E2,A2,D3,G3,B3,E4", "--merge-cents", "3", "--slot-stop", "1.5mm", "--tang", "0.58mm"],
    "just dulcimer": ["--config", "d", "--frets", "short", "--scale", "27in", "--add", "1\u00bd,6+,13+", "--intonation", "just",
                      "--mode", "mixolydian", "--labels", "plus", "--units", "mm", "--kerf", "0.6mm"],
    "intonation": ["--scale", "25.5in", "--string-set", os.path.join(EXAMPLES, "strings", "light-steel.csv"), "--action-12",
                   "2.2mm", "--compensate-nut", "--kerf", "0.6mm"],
    "widths with gauges": ["--scale", "25.5in", "--strings", "6", "--nut-width", "42mm", "--end-width", "56mm", "--gauges",
                           "0.046in,0.036in,0.026in,0.017in,0.013in,0.010in", "--kerf", "0.6mm"],
    "router": ["--scale", "648mm", "--strings", "6", "--overhang", "3mm", "--tool-diameter", "0.6mm", "--radius", "10in,16in",
               "--dialect", "grbl", "--max-travel", "300mm", "--pass-depth", "0.4mm"],
}
FORMATS = ["text", "csv", "json", "svg", "dxf", "gcode"]


class DesignTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="talvo-designs-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def path(self, name):
        return os.path.join(self.folder, name)

    def test_a_saved_design_gives_every_format_byte_for_byte(self):
        for name, arguments in REQUESTS.items():
            design = self.path(name.replace(" ", "-") + ".toml")
            for form in FORMATS:
                with self.subTest(request=name, format=form):
                    given = talvo(*arguments, "--format", form, "--save-design", design)
                    self.assertEqual(given.returncode, 0, given.stderr)
                    with open(design, "rb") as file:
                        saved = tomllib.load(file)
                    self.assertEqual(saved["talvo"], 2)
                    self.assertEqual(saved["format"], form)
                    read = talvo("--design", design)
                    self.assertEqual(read.returncode, 0, read.stderr)
                    self.assertEqual(read.stdout, given.stdout)
                    self.assertEqual(read.stderr, given.stderr)

    def test_a_design_keeps_the_defaults_its_request_used(self):
        """Among them the system's paper, so that the design gives the same PDF on a machine set to another."""
        design = self.path("defaults.toml")
        a4 = {**os.environ, "PAPERSIZE": "a4"}
        given = subprocess.run([BINARY, "frets", "--scale", "25.5in", "--format", "pdf", "--save-design", design], env=a4,
                               capture_output=True)
        self.assertEqual(given.returncode, 0, given.stderr)
        with open(design, "rb") as file:
            saved = tomllib.load(file)
        self.assertEqual(saved, {"talvo": 2, "config": "chromatic", "frets": 24, "scale": "25.5in", "format": "pdf",
                                 "width": "60mm", "paper": "a4"})
        read = subprocess.run([BINARY, "frets", "--design", design], env={**os.environ, "PAPERSIZE": "letter"},
                              capture_output=True)
        self.assertEqual((read.returncode, read.stdout), (0, given.stdout))
        board = talvo("--scale", "650mm", "--strings", "6", "--markers", "3,5,7", "--string-set",
                      os.path.join(EXAMPLES, "strings", "light-steel.csv"), "-o", os.devnull, "--save-design", design)
        self.assertEqual(board.returncode, 0, board.stderr)
        with open(design, "rb") as file:
            saved = tomllib.load(file)
        # The margins as they came out: 3 mm from each outer string's edge, .053 in and .012 in strings.
        self.assertEqual({key: saved.get(key) for key in ["string-spread", "bridge-spacing", "overhang", "marker-size",
                                                          "action-nut", "fit-frets", "width", "paper"]},
                         {"string-spread": "36mm", "bridge-spacing": "52mm",
                          "overhang": ["3.6731mm", "3.1524mm", "3.6731mm", "3.1524mm"], "marker-size": "6mm",
                          "action-nut": "0.5mm", "fit-frets": 12, "width": None, "paper": None})  # a board has no strip's width; text no paper

    def test_a_file_the_design_names_is_found_beside_the_design_from_any_folder(self):
        os.mkdir(self.path("board"))
        shutil.copy(os.path.join(EXAMPLES, "strings", "light-steel.csv"), self.path("board/strings.csv"))
        with open(self.path("board/guitar.toml"), "w") as file:
            file.write('talvo = 2\nscale = "25.5in"\nstring-set = "strings.csv"\nformat = "csv"\ntable = "compensation"\n')
        read = subprocess.run([BINARY, "frets", "--design", "board/guitar.toml"], capture_output=True, cwd=self.folder)
        self.assertEqual(read.returncode, 0, read.stderr)
        self.assertEqual(read.stdout, talvo("--scale", "25.5in", "--string-set", self.path("board/strings.csv"),
                                            "--format", "csv", "--table", "compensation").stdout)

    def test_a_design_keeps_its_files_texts_and_travels_without_them(self):
        """The string set, Scala file and temperament a design names are kept in it, text for
        text: the design read far from them gives the same bytes; a file named beside it on
        the command line is still read from the disk."""
        os.mkdir(self.path("made"))
        os.mkdir(self.path("elsewhere"))
        files = {"strings.csv": os.path.join(EXAMPLES, "strings", "light-steel.csv"),
                 "just.scl": os.path.join(EXAMPLES, "just-intonation.scl")}
        for name, source in files.items():
            shutil.copy(source, self.path("made/" + name))
        request = ["--scale", "25.5in", "--scala", "just.scl", "--string-set", "strings.csv", "--compensate-frets"]
        saved = talvo(*request, "--save-design", self.path("elsewhere/board.toml"), "-o", "/dev/null", cwd=self.path("made"))
        self.assertEqual(saved.returncode, 0, saved.stderr)
        with open(self.path("elsewhere/board.toml"), "rb") as file:
            design = tomllib.load(file)
        for option, name in (("string-set", "strings.csv"), ("scala", "just.scl")):
            with open(files[name]) as file:
                self.assertEqual(design[option + "-text"], file.read())
        for format in FORMATS[:4]:
            with self.subTest(format=format):
                read = talvo("--design", "board.toml", "--format", format, cwd=self.path("elsewhere"))
                self.assertEqual(read.returncode, 0, read.stderr)
                self.assertEqual(read.stdout, talvo(*request, "--format", format, cwd=self.path("made")).stdout)
        other = os.path.join(EXAMPLES, "strings", "classical.csv")
        table = ["--format", "csv", "--table", "compensation"]
        given = talvo("--design", self.path("elsewhere/board.toml"), "--string-set", other, *table)
        self.assertEqual(given.returncode, 0, given.stderr)
        instead = [other if item == "strings.csv" else item for item in request]
        self.assertEqual(given.stdout, talvo(*instead, *table, cwd=self.path("made")).stdout)

    def test_a_design_of_the_first_format_gives_its_old_board(self):
        """Format 1's nut-width was the strings' spread, its boards had no margins, a six-string's
        spreads whatever their strings, and ran to the bridge, unless told."""
        old = self.path("old.toml")
        for strings, nut in (("6", '\nnut-width = "30mm"'), ("7", "")):
            with self.subTest(strings=strings):
                with open(old, "w") as file:
                    file.write(f'talvo = 1\nscale = "650mm"\nstrings = {strings}{nut}\nformat = "json"\n')
                read = talvo("--design", old)
                self.assertEqual(read.returncode, 0, read.stderr)
                board = json.loads(read.stdout)["board"]
                self.assertEqual((board["string_spread_mm"], board["bridge_spacing_mm"]), (30 if nut else 36, 52))
                self.assertEqual(board["nut_width_mm"], 30 if nut else 36)  # no margins
                self.assertEqual(max(point["x"] for point in board["outline"]), 650)  # to the bridge

    def test_the_command_line_overrides_the_design(self):
        design = self.path("board.toml")
        self.assertEqual(talvo(*REQUESTS["fanned board"], "--save-design", design).returncode, 0)
        for extra in (["--frets", "12"], ["--markers", "5,12:2", "--format", "csv"], ["--scale", "25in"]):
            with self.subTest(extra=extra):
                arguments = list(REQUESTS["fanned board"])
                for option, value in zip(extra[::2], extra[1::2]):
                    if option in arguments:
                        arguments[arguments.index(option) + 1] = value
                    else:
                        arguments += [option, value]
                self.assertEqual(talvo("--design", design, *extra).stdout, talvo(*arguments).stdout)

    BAD = [
        ("unknown key", 'talvo = 1\nscale = "25.5in"\nscal = "25in"\n', "3: 'scal' is not an option a design keeps"),
        ("wrong type", 'talvo = 1\nscale = "25.5in"\nstrings = true\n', "3: 'strings' takes a text, a number or a list of them"),
        ("flag's type", 'talvo = 1\nscale = "25.5in"\nleft-handed = "yes"\n', "3: 'left-handed' takes true or false"),
        ("no format key", 'scale = "25.5in"\n', "1: no 'talvo = 2' key: a design file names its format"),
        ("newer format", 'talvo = 3\nscale = "25.5in"\n', "1: format 3 is newer than this TALVO reads (2)"),
        ("not TOML", 'talvo = 1\nscale = "25.5in\n', "2: "),
        ("a table", 'talvo = 1\nscale = "25.5in"\n[board]\nstrings = 6\n', "3: a design has no tables: its keys are the options'"),
        ("past ASCII", 'talvo = 1\nscale = "25.5in"\nadd = "6\u00bd"\n',
         "3: a design file is ASCII: give other characters as \\uXXXX in a string"),
        ("multi-line", 'talvo = 1\nscale = """25.5in"""\n', "2: a design has no multi-line strings"),
        ("the output", 'talvo = 1\nscale = "25.5in"\noutput = "x.pdf"\n', "3: 'output' is not an option a design keeps"),
        ("bad value", 'talvo = 1\nscale = "25.5in"\nfrets = 400\n', "3: frets: 400 is outside 1 to 240"),
        ("a text for a number", 'talvo = 1\nscale = "25.5in"\nstrings = "seven"\n',
         "3: strings: 'seven' is not a number of strings from 1 to 18"),
        ("a text of no file", 'talvo = 2\nscale = "25.5in"\nscala-text = "x"\n',
         "3: 'scala-text' keeps the text of a file that 'scala' does not name"),
        ("a file's text as a number", 'talvo = 2\nscale = "25.5in"\nscala = "a.scl"\nscala-text = 3\n',
         "4: 'scala-text' takes the file's text"),
        ("19 strings", 'talvo = 1\nscale = "25.5in"\nstrings = 19\n', "3: strings: '19' is not a number of strings"),
    ]

    def test_each_bad_design_is_one_line_with_its_file_and_line(self):
        for name, text, message in self.BAD:
            with self.subTest(name=name):
                design = self.path("bad.toml")
                with open(design, "w") as file:
                    file.write(text)
                result = talvo("--design", design)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                wanted = f"talvo: --design: {design}:{message}"
                self.assertTrue(result.stderr.decode().startswith(wanted), result.stderr)

    def test_a_design_that_cannot_be_written_fails_and_writes_nothing_else(self):
        not_a_folder = self.path("file")
        open(not_a_folder, "w").close()
        result = talvo("--scale", "25.5in", "--save-design", os.path.join(not_a_folder, "d.toml"), "-o", self.path("out.csv"),
                       "--format", "csv")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
        self.assertFalse(os.path.exists(self.path("out.csv")))
        refused = talvo("--scale", "25.5in", "--frets", "400", "--save-design", self.path("kept.toml"))
        self.assertEqual(refused.returncode, 2)
        self.assertFalse(os.path.exists(self.path("kept.toml")))  # a refused request is no design


if __name__ == "__main__":
    unittest.main()
