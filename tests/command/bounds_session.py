#!/usr/bin/env python3
"""Every way to ask for more than a board, or for what describes none, as a table of the
commands a user could type: each refused at once in one short line, exit 2, with nothing
written; a check whose fit describes no board refused with the frets that make it so and
no nan anywhere; -o and --save-design naming one file refused with both left alone."""
import os
import subprocess
import sys
import tempfile
import time
import unittest

BINARY = os.path.realpath(sys.argv.pop(1))
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
STEEL = os.path.join(SOURCE, "examples", "strings", "light-steel.csv")
GUITAR = "E2,A2,D3,G3,B3,E4"


def talvo(*arguments, folder=None):
    return subprocess.run([BINARY, *arguments], capture_output=True, cwd=folder)


def write(folder, name, text):
    with open(os.path.join(folder, name), "w") as file:
        file.write(text)
    return name


# Each: the files the command reads (name, text), its arguments, what its one line says.
FRETS_REFUSALS = [
    ([], ["--tuning", ",".join([GUITAR] * 3 + ["E2"])], "--tuning: gives 19 strings' notes; a board has 18 strings at most"),
    ([], ["--tuning", ",".join(str(step % 10) for step in range(60000)), "--fretlets", "separate", "--frets", "60",
          "--format", "svg"], "--tuning: gives 60000 strings' notes; a board has 18 strings at most"),
    ([], ["--gauges", ",".join(["0.010in"] * 19)], "--gauges: gives 19 gauges; a board has 18 strings at most"),
    ([("s19.toml", 'talvo = 1\nscale = "25.5in"\nstrings = 19\n')], ["--design", "s19.toml"],
     "--design: s19.toml:3: strings: '19' is not a number of strings from 1 to 18"),
    ([("many.toml", 'talvo = 1\nscale = "25.5in"\ntuning = "' + ",".join(["E2"] * 150000) + '"\n')],
     ["--design", "many.toml"], "--design: many.toml:3: tuning: gives 150000 strings' notes"),
    ([], ["--strings", "1", "--overhang", "0mm"], "--overhang: leaves the board no width at the nut"),
    ([("one.csv", "pitch,gauge,core,tension,modulus\nE4,0.010in,,73N,steel\n")], ["--string-set", "one.csv", "--overhang", "0mm"],
     "--overhang: leaves the board no width at the nut"),
    ([], ["--scale", "0.001mm"], "--scale: '0.001mm' is too short: the nut's mark, to the whole mm, would be at the bridge"),
    ([], ["--string-set", STEEL, "--compensate-frets", "--frets", "96", "--fretlets", "separate"],
     "--compensate-frets: string 2 cannot play fret 96's note short of the bridge: give fewer --frets"),
    ([("seven.toml", 'talvo = 1\nscale = "25.5in"\nstrings = "seven"\n')], ["--design", "seven.toml"],
     "--design: seven.toml:3: strings: 'seven' is not a number of strings from 1 to 18"),
    ([("long.toml", 'talvo = 1\nscale = "' + "x" * 900000 + '"\n')], ["--design", "long.toml"],
     "--design: long.toml:2: scale: '" + "x" * 80 + "...' (900000 bytes) is not a length"),
    ([], ["--format", "dxf", "--clearance", "nan", "--save-design", "kept.toml"],
     "--clearance: 'nan' is not a length such as 0.6mm or 0.023in"),
]


def measured(frets):
    return "fret,from_nut\n" + "".join(f"{fret},{place}mm\n" for fret, place in frets)


CHECK_REFUSALS = [
    # Twenty equal gaps of 650 mm and a 21st of 700: the frets put fret 1 behind the nut.
    ("fret,gap\n" + "".join(f"{fret},650mm\n" for fret in range(1, 21)) + "21,700mm\n",
     "by equal temperament, the other frets put fret 1 at -815.823 mm from the nut, off the board: check fret 1"),
    # Four frets a 29 km scale would have, whose 99 % interval runs below nothing.
    (measured([(1, 30), (2, 60), (3, 90), (4, 5000)]),
     "by equal temperament, the other frets put fret 1 at -3418.802 mm from the nut, off the board: check fret 1 and fret 4"),
]


class BoundsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="talvo-bounds-")

    def tearDown(self):
        for name in os.listdir(self.folder):
            os.remove(os.path.join(self.folder, name))
        os.rmdir(self.folder)

    def assertRefused(self, result, message, seconds):
        self.assertEqual(result.returncode, 2, result.stderr[:300])
        self.assertEqual(result.stdout, b"")
        self.assertEqual(result.stderr.count(b"\n"), 1, result.stderr[:300])
        self.assertLess(len(result.stderr), 400)
        self.assertIn(message.encode(), result.stderr)
        self.assertNotIn(b"-nan", result.stderr)
        self.assertLess(seconds, 1.0)

    def test_each_request_past_the_bounds_is_one_short_line_at_once(self):
        kept = write(self.folder, "frets.csv", "kept\n")
        for files, arguments, message in FRETS_REFUSALS:
            with self.subTest(arguments=[argument[:30] for argument in arguments]):
                for name, text in files:
                    write(self.folder, name, text)
                scale = [] if "--design" in arguments or "--scale" in arguments else ["--scale", "25.5in"]
                started = time.monotonic()
                result = talvo("frets", *scale, *arguments, "-o", kept, folder=self.folder)
                self.assertRefused(result, message, time.monotonic() - started)
                with open(os.path.join(self.folder, kept)) as file:
                    self.assertEqual(file.read(), "kept\n")
                for name, _ in files:
                    os.remove(os.path.join(self.folder, name))
                self.assertEqual(os.listdir(self.folder), ["frets.csv"])

    def test_a_check_whose_fit_describes_no_board_names_its_frets(self):
        for text, message in CHECK_REFUSALS:
            with self.subTest(message=message[:40]):
                name = write(self.folder, "board.csv", text)
                for form in ("text", "csv", "json"):
                    started = time.monotonic()
                    result = talvo("check", "--measured", name, "--format", form, folder=self.folder)
                    self.assertRefused(result, "talvo: --measured: " + message, time.monotonic() - started)

    def test_a_board_of_ten_metres_and_144_frets_is_checked_with_every_figure_finite(self):
        for header, place in (("from_nut", lambda k: 10000 * (1 - 2 ** (-k / 12))),
                              ("from_bridge", lambda k: 10000 * 2 ** (-k / 12)),
                              ("gap", lambda k: 10000 * (2 ** (-(k - 1) / 12) - 2 ** (-k / 12)))):
            name = write(self.folder, "board.csv", f"fret,{header}\n" +
                         "".join(f"{k},{place(k):.3f}mm\n" for k in range(1, 145)))
            for form in ("text", "csv", "json"):
                with self.subTest(measured=header, format=form):
                    result = talvo("check", "--measured", name, "--format", form, folder=self.folder)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(result.stdout.count(b"nan") + result.stdout.count(b"inf"), 0)

    def test_the_output_and_the_design_cannot_be_one_file(self):
        os.mkdir(os.path.join(self.folder, "d"))
        try:
            target = write(self.folder, "d/X", "old\n")
            os.symlink("X", os.path.join(self.folder, "d", "link"))
            for output, design in (("d/X", "d/X"), ("d/X", "./d/../d/X"), ("d/link", "d/X"), ("-", "-")):
                with self.subTest(output=output, design=design):
                    result = talvo("frets", "--scale", "25.5in", "-o", output, "--save-design", design, folder=self.folder)
                    self.assertRefused(result, f"--save-design: '{design}' is the file -o writes", 0)
                    with open(os.path.join(self.folder, target)) as file:
                        self.assertEqual(file.read(), "old\n")
            self.assertEqual(sorted(os.listdir(os.path.join(self.folder, "d"))), ["X", "link"])
        finally:
            for name in ("X", "link"):
                os.remove(os.path.join(self.folder, "d", name))
            os.rmdir(os.path.join(self.folder, "d"))


if __name__ == "__main__":
    unittest.main(verbosity=1)
