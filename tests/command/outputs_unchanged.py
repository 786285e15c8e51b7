#!/usr/bin/env python3
"""A table of requests covering every format and feature of talvo frets and talvo calibrate,
each one's standard output, standard error and exit status compared with the digest recorded
in outputs_unchanged.sha256: a change to how the workshop side is built must leave every byte
as it was. A change meant to alter an output records the table again with --record, and the
digests that moved are the ones its commit explains."""
import hashlib
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.realpath(__file__))
SOURCE = os.path.realpath(os.path.join(HERE, "..", ".."))
DIGESTS = os.path.join(HERE, "outputs_unchanged.sha256")

BOARD = ["--strings", "6", "--string-spread", "36mm", "--bridge-spacing", "52mm"]
FANNED = ["--scale", "25.5in", "--bass-scale", "27in", "--perpendicular", "7"]
SQUARE_AT_BRIDGE = ["--scale", "25.5in", "--bass-scale", "27in", "--perpendicular", "bridge"]
SET = ["--string-set", "examples/strings/light-steel.csv"]
FULL = BOARD + ["--overhang", "nut=3mm,end=5mm", "--markers", "guitar", "--tang", "0.6mm", "--tang-depth", "1.6mm",
                "--slot-stop", "2mm", "--board-end", "fret 20", "--frets", "20"]

REQUESTS = {
    "text inches": ["--scale", "25.5in"],
    "text bare": ["--scale", "25.5"],
    "text cm diatonic": ["--scale", "64.77cm", "--config", "diatonic", "--frets", "17"],
    "text mm modified": ["--scale", "650mm", "--config", "m", "--add", "1+,6+,8+", "--labels", "plus"],
    "text dulcimer short": ["--scale", "25in", "--config", "diatonic", "--frets", "short"],
    "text units": ["--scale", "25.5in", "--units", "mm", "--frets", "40"],
    "text divisions": ["--scale", "25.5in", "--divisions", "19"],
    "text scala": ["--scale", "25.5in", "--scala", "examples/meantone.scl"],
    "text fanned": FANNED,
    "text fanned bridge": SQUARE_AT_BRIDGE,
    "text intonation": ["--scale", "25.5in"] + BOARD + SET,
    "text measured": ["--scale", "25.5in"] + BOARD + ["--measured-12", "+3,+5,+2,-1,+4,+6"],
    "text setback": ["--scale", "25.5in"] + BOARD + ["--saddle-setback", "2mm,4mm"],
    "csv": ["--scale", "25.5in", "--format", "csv"],
    "csv fanned": FANNED + ["--format", "csv"],
    "csv strings": ["--scale", "25.5in", "--format", "csv", "--table", "strings"] + BOARD + ["--spacing", "proportional",
                   "--gauges", "0.046in,0.036in,0.026in,0.017in,0.013in,0.010in"],
    "csv markers": ["--scale", "25.5in", "--format", "csv", "--table", "markers"] + FULL,
    "csv compensation": ["--scale", "25.5in", "--format", "csv", "--table", "compensation"] + BOARD + SET + ["--compensate-nut"],
    "csv cents": ["--scale", "25.5in", "--format", "csv", "--table", "cents"] + BOARD + SET,
    "csv scales": ["--scales", "27in,26.5in,26in,25.5in", "--format", "csv", "--strings", "4"],
    "json": ["--scale", "650mm", "--format", "json"],
    "json board": ["--scale", "25.5in", "--format", "json", "--zero-fret", "3mm", "--action-12", "2.2mm"] + FULL + SET,
    "json fanned scala": FANNED + ["--format", "json", "--scala", "examples/meantone.scl"],
    "pdf strip": ["--scale", "25.5in", "--format", "pdf", "--paper", "a4", "--kerf", "0.6mm", "--width", "50mm"],
    "pdf board": ["--scale", "25.5in", "--format", "pdf", "--paper", "letter", "--correction", "1.01,0.99"] + FULL,
    "pdf fanned left": FANNED + ["--format", "pdf", "--paper", "a3", "--left-handed", "--extend", "5mm"],
    "pdf board paper": ["--scale", "25.5in", "--format", "pdf", "--paper", "board"] + FULL,
    "svg strip": ["--scale", "64.77cm", "--format", "svg", "--kerf", "0.023in"],
    "svg cut": ["--scale", "25.5in", "--format", "svg", "--cut", "--correction", "1.02"] + FULL,
    "svg fanned": FANNED + ["--format", "svg", "--markers", "3,5,7,12:2", "--marker-size", "5mm"],
    "dxf strip": ["--scale", "650mm", "--format", "dxf", "--extend", "3mm"],
    "dxf board": ["--scale", "25.5in", "--format", "dxf"] + FULL + ["--zero-fret", "3mm"],
    "dxf fanned": FANNED + ["--format", "dxf", "--overhang", "3mm,4mm"],
    "gcode strip": ["--scale", "25.5in", "--format", "gcode", "--width", "50mm", "--tang", "0.6mm"],
    "gcode board": ["--scale", "25.5in", "--format", "gcode", "--dialect", "grbl", "--feed", "400", "--plunge-feed", "80",
                    "--pass-depth", "0.4mm", "--safe-height", "6mm", "--clearance", "2mm"] + FULL,
    "gcode radius jobs": ["--scale", "650mm", "--format", "gcode", "--radius", "10in,16in", "--max-travel", "300mm",
                          "--tool-diameter", "0.5mm"] + FULL,
    "gcode fanned": FANNED + ["--format", "gcode", "--tang", "0.6mm", "--radius", "12in"],
    "warning unused": ["--scale", "25.5in", "--format", "csv", "--kerf", "0.6mm", "--feed", "300", "--cut"],
    "warning paper": ["--scale", "25.5in", "--format", "dxf", "--paper", "a4"],
    "warning svg paper": ["--scale", "25.5in", "--format", "svg", "--paper", "a4", "--table", "frets"],
    "warning extend": ["--scale", "25.5in", "--format", "gcode", "--tang", "0.6mm", "--extend", "2mm", "--correction", "1.01"],
    "refused scale": ["--scale", "0"],
    "refused word": ["--scale", "25.5in", "--config", "lute"],
    "refused format": ["--scale", "25.5in", "--format", "png"],
    "refused twice": ["--scale", "25.5in", "--scale", "26in"],
    "refused option": ["--scale", "25.5in", "--sca", "x"],
    "refused board": ["--scale", "25.5in", "--format", "pdf", "--paper", "letter", "--bridge-spacing", "300mm"],
    "refused gcode": ["--scale", "25.5in", "--format", "gcode", "--tool-diameter", "30mm"],
    "refused table": ["--scale", "25.5in", "--format", "csv", "--table", "cents"],
    "help": ["--help"],
}
CALIBRATE = {
    "calibrate letter": ["--paper", "letter"],
    "calibrate a4": ["--paper", "A4", "--correction", "100/98.2"],
    "calibrate help": ["--help"],
}


def digest(talvo, command, arguments):
    environment = {"PATH": "/usr/bin:/bin", "LC_ALL": "C", "PAPERSIZE": "letter", "PAPERCONF": "/nonexistent/papersize",
                   "HOME": "/nonexistent"}
    result = subprocess.run([talvo, command] + arguments, cwd=SOURCE, env=environment, stdin=subprocess.DEVNULL,
                            capture_output=True, timeout=60)
    whole = hashlib.sha256()
    for part in (result.stdout, b"\0stderr\0", result.stderr, b"\0status\0", str(result.returncode).encode()):
        whole.update(part)
    return whole.hexdigest()


def digests(talvo):
    found = {name: digest(talvo, "frets", arguments) for name, arguments in REQUESTS.items()}
    found.update({name: digest(talvo, "calibrate", arguments) for name, arguments in CALIBRATE.items()})
    return found


def main():
    talvo = os.path.realpath(sys.argv[1])
    found = digests(talvo)
    if "--record" in sys.argv[2:]:
        with open(DIGESTS, "w", encoding="utf-8") as file:
            file.writelines(f"{value}  {name}\n" for name, value in found.items())
        print(f"recorded {len(found)} digests in {DIGESTS}")
        return 0
    with open(DIGESTS, encoding="utf-8") as file:
        recorded = dict(reversed(line.rstrip("\n").split("  ", 1)) for line in file if line.strip())
    moved = [name for name in found if recorded.get(name) != found[name]]
    stale = [name for name in recorded if name not in found]
    for name in moved:
        arguments = REQUESTS.get(name, CALIBRATE.get(name))
        print(f"{name}: the output changed: talvo {'frets' if name in REQUESTS else 'calibrate'} {' '.join(arguments)}")
    for name in stale:
        print(f"{name}: recorded but no longer in the table")
    if moved or stale:
        return 1
    print(f"every one of the {len(found)} outputs as recorded")
    return 0


if __name__ == "__main__":
    sys.exit(main())
