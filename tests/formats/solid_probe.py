# Run by FreeCAD's command line (freecadcmd): reads a STEP as FreeCAD does and answers what
# solid_session.py asks of it, as JSON. FreeCAD opens every further argument as a document,
# so the question and the answer are named by TALVO_PROBE_QUESTION and TALVO_PROBE_ANSWER.
import json
import os

import FreeCAD
import Part

with open(os.environ["TALVO_PROBE_QUESTION"]) as question_file:
    question = json.load(question_file)
shape = Part.read(question["step"])
faces = [(face, face.BoundBox) for face in shape.Faces]
for _, box in faces:
    box.enlarge(1e-3)


def first_hit(origin, direction):
    """How far along the ray from `origin` it first meets a face of the solid: each face's
    own surface met by the line, where the point lies on the face."""
    start, towards = FreeCAD.Vector(*origin), FreeCAD.Vector(*direction).normalize()
    line = Part.Line(start, start + towards)
    nearest = None
    for face, box in faces:
        if not box.intersect(start, towards):
            continue
        for point in line.intersectCS(face.Surface)[0]:
            at = FreeCAD.Vector(point.X, point.Y, point.Z)
            along = (at - start).dot(towards)
            if along > -1e-9 and (nearest is None or along < nearest) and face.isInside(at, 1e-6, True):
                nearest = along
    return nearest


answer = {"solids": len(shape.Solids), "valid": shape.isValid(), "volume": shape.Volume,
          "hits": [first_hit(ray[0], ray[1]) for ray in question["rays"]]}
with open(os.environ["TALVO_PROBE_ANSWER"], "w") as answer_file:
    json.dump(answer, answer_file)
