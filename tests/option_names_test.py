#!/usr/bin/env python3
"""Every option's name is spelled once, in src/frets/option_names.h: a string literal of src/
that names one of its options (a refusal's "--scale", a message's "give --string-set")
fails, naming the file, the line and the option. The rows' help texts, which describe
the options beside them, are the table's own."""
import os
import re
import sys

SOURCE = os.path.realpath(sys.argv[1])
NAMES = os.path.join(SOURCE, "src", "frets", "option_names.h")


def option_names():
    with open(NAMES, encoding="utf-8") as text:
        return set(re.findall(r'= "(--[a-z0-9-]+)";', text.read()))


def literals(line):
    """The line's string literals, none from a comment."""
    found, at = [], 0
    while at < len(line):
        if line.startswith("//", at):
            break
        character = re.match(r"'(\\.|[^\\'])'", line[at:])  # not a digit separator, 1'000
        if character:
            at += character.end()
            continue
        if line[at] == '"':
            end = at + 1
            while end < len(line) and line[end] != '"':
                end += 2 if line[end] == "\\" else 1
            found.append(line[at + 1:end])
            at = end + 1
            continue
        at += 1
    return found


def spelled_elsewhere(names):
    found = []
    for folder, _, files in os.walk(os.path.join(SOURCE, "src")):
        for name in sorted(files):
            path = os.path.join(folder, name)
            if not name.endswith((".cpp", ".h")) or path == NAMES:
                continue
            with open(path, encoding="utf-8") as text:
                for number, line in enumerate(text, start=1):
                    if name.startswith("option_rows_") and re.match(r'\s*(\.help = |\.defaultText = |")', line):
                        continue
                    for option in re.findall(r"(?<![\w-])(--[a-z][a-z0-9-]*)", " ".join(literals(line))):
                        if option in names:
                            found.append(f"{os.path.relpath(path, SOURCE)}:{number}: {option} is spelled outside "
                                         "the option names")
    return found


if __name__ == "__main__":
    names = option_names()
    problems = spelled_elsewhere(names) if names else [f"{NAMES}: no option names"]
    for problem in problems:
        print(problem)
    if problems:
        sys.exit(1)
    print(f"each of the {len(names)} option names is spelled in the option names alone")
