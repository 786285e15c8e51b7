"""What the board sessions share: the command run for its output or a file, and the
plane geometry the drawings are checked with, written here on its own."""
import csv
import io
import math
import os
import subprocess


class Talvo:
    """`talvo frets` with its arguments: its output, where it must succeed."""

    def __init__(self, binary, work):
        self.binary, self.work = binary, work

    def __call__(self, *arguments):
        result = subprocess.run([self.binary, "frets", *arguments], capture_output=True)
        assert result.returncode == 0, (arguments, result.stderr)
        return result.stdout

    def written(self, name, *arguments):
        path = os.path.join(self.work, name)
        self(*arguments, "-o", path)
        return path

    def rows(self, *arguments):
        return list(csv.DictReader(io.StringIO(self(*arguments, "--format", "csv").decode(), newline="")))


def crossing(a, b, c, d):
    """Where line a-b meets line c-d."""
    (x1, y1), (x2, y2), (x3, y3), (x4, y4) = a, b, c, d
    den = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4)
    t = ((x1 - x3) * (y3 - y4) - (y1 - y3) * (x3 - x4)) / den
    return (x1 + t * (x2 - x1), y1 + t * (y2 - y1))


def distance_to_segment(point, a, b, open_before=False, open_after=False):
    """From the segment a-b, or from its line carried on past a or b where open there."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    share = ((point[0] - a[0]) * dx + (point[1] - a[1]) * dy) / (dx * dx + dy * dy)
    share = max(share, 0) if not open_before else share
    share = min(share, 1) if not open_after else share
    return math.dist(point, (a[0] + dx * share, a[1] + dy * share))


def distance_to_path(point, path, extended=False):
    """From a polyline's nearest piece; extended, its end pieces carried on past its ends."""
    last = len(path) - 2
    return min(distance_to_segment(point, path[i], path[i + 1], extended and i == 0, extended and i == last)
               for i in range(len(path) - 1))


def path_length(path):
    return sum(math.dist(a, b) for a, b in zip(path, path[1:]))


def dark_runs(values, threshold):
    """The centres of the dark runs along one row or column of pixels."""
    runs, run = [], []
    for i, value in enumerate(values + [255]):
        if value < threshold:
            run.append(i)
        elif run:
            runs.append(sum(run) / len(run) + 0.5)
            run = []
    return runs


def cone_drop(nut_radius, end_radius, end, x, y):
    """How far the cone stands below its crown at (x, y): the cone whose top line is the
    crown and whose radius square to it grows from the nut's to the end's. Its apex is on
    the crown line where the radius would be 0, its axis falling by the growth k a
    millimetre, its half-angle atan k; found by bisection on the cone's own equation."""
    k = (end_radius - nut_radius) / end
    apex_x = -nut_radius / k
    norm = math.sqrt(1 + k * k)
    axis = (1 / norm, 0, -k / norm)
    cos2 = 1 / (1 + k * k)

    def outside(drop):  # a point above the cone lies outside its angle
        d = (x - apex_x, y, -drop)
        along = sum(a * b for a, b in zip(d, axis))
        return along * along < cos2 * sum(v * v for v in d)

    low, high = 0.0, abs(y)
    for _ in range(64):
        middle = (low + high) / 2
        low, high = (middle, high) if outside(middle) else (low, middle)
    return (low + high) / 2
