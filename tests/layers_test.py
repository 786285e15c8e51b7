#!/usr/bin/env python3
"""Every #include of src/ against the README's table of what each folder may include: an
include that goes up or sideways fails, naming the file, the line and the header."""
import os
import re
import sys

SOURCE = os.path.realpath(sys.argv[1])


def allowed_edges(readme):
    """{'frets/': ['layout/', 'entry/request_state.h', ...], 'main.cpp': [...]} from the table."""
    with open(readme, encoding="utf-8") as text:
        layout = text.read().split("## Layout", 1)[1].split("\n## ", 1)[0]
    edges = {}
    for folder, targets in re.findall(r"^\| `([^`]+)` \| (.+) \|$", layout, re.M):
        edges[folder] = re.findall(r"`([^`]+)`", targets)
    return edges


def refusals(source, edges):
    found = []
    for folder in sorted(os.listdir(os.path.join(source, "src"))):
        path = os.path.join(source, "src", folder)
        files = [path] if os.path.isfile(path) else [os.path.join(path, name) for name in sorted(os.listdir(path))
                                                     if os.path.isfile(os.path.join(path, name))]  # the page's files beside
        key = folder if os.path.isfile(path) else folder + "/"
        if not any(name.endswith((".h", ".cpp", ".in")) for name in files):
            continue
        for name in files:
            with open(name, encoding="utf-8") as text:
                for number, line in enumerate(text, start=1):
                    header = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
                    if not header or "/" not in header.group(1):
                        continue  # a system header or a generated one
                    target = header.group(1)
                    if target.startswith(key) or any(target == edge or (edge.endswith("/") and target.startswith(edge))
                                                     for edge in edges.get(key, [])):
                        continue
                    found.append(f"{os.path.relpath(name, source)}:{number}: {key} may not include {target}")
    return found


if __name__ == "__main__":
    edges = allowed_edges(os.path.join(SOURCE, "README.md"))
    missing = [folder for folder in ("measure/", "marks/", "console/", "terminal/", "entry/", "layout/", "screens/", "frets/", "formats/",
                                     "command/", "designer/", "solid/", "main.cpp", "designer_main.cpp", "solid_main.cpp") if folder not in edges]
    problems = [f"README.md: the layout table has no row for {folder}" for folder in missing] + refusals(SOURCE, edges)
    # The workshop stands beside the screens, never on them, and the measures on nothing.
    screens_side = ("console/", "terminal/", "entry/", "layout/", "screens/")
    for folder in ("frets/", "formats/", "command/", "designer/", "solid/"):
        problems += [f"README.md: {folder} may not include {edge}, the screens' side" for edge in edges.get(folder, [])
                     if edge.startswith(screens_side)]
    problems += [f"README.md: measure/ may include nothing of the project's, not {edge}" for edge in edges.get("measure/", [])]
    for problem in problems:
        print(problem)
    if problems:
        sys.exit(1)
    print(f"every include of src/ follows the layout table ({len(edges)} rows)")
