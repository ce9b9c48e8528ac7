#!/usr/bin/env python3
"""Checks that docs/architecture.md's diagram of who links whom is the build's.

    python3 scripts/check_architecture.py [SOURCE_DIR]

Reads every CMakeLists.txt outside tests/ and bench/, takes each
target_link_libraries() of one of our targets (velmora, velmora_*) and keeps the
items that are our targets too: those are the arrows. A target made by a CMake
function of ours (velmora_windows_program) gets the function's link list. A
target name defined in two folders (the Linux and the Windows velmora) is
named <name>_<folder> in the diagram. The diagram's arrows are the lines
`a --> b` of the ```mermaid block under "Who links whom"; dotted arrows
(-.->) are notes for the reader and are not compared.

Prints the arrows only one side has and exits 1 when there is any, so a link
list changed without the diagram (or the other way round) fails the tests.
CMake's own parser would be exact, but it needs a configured tree per platform;
the link lists are simple enough to read as text.
"""

import re
import sys
from collections import defaultdict
from pathlib import Path

OURS = re.compile(r"^velmora(_\w+)?$")
KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE"}
SKIPPED_FOLDERS = {"tests", "bench"}


def calls(text, name):
    """The argument lists of every call of `name` in a CMake file, comments removed."""
    text = re.sub(r"#[^\n]*", "", text)
    pattern = re.compile(r"\b" + re.escape(name) + r"\s*\(([^)]*)\)", re.IGNORECASE)
    return [match.group(1).split() for match in pattern.finditer(text)]


def link_lists(root):
    """{(folder, target): {dependency, ...}} for every target of ours."""
    files = sorted(p for p in root.rglob("CMakeLists.txt")
                   if p.relative_to(root).parts[0] not in SKIPPED_FOLDERS
                   and not p.relative_to(root).parts[0].startswith("build"))
    links = defaultdict(set)
    for path in files:
        folder = path.parent.relative_to(root).as_posix()
        text = path.read_text(encoding="utf-8")
        functions = {}
        for match in re.finditer(r"function\s*\(\s*(\w+)\s+(\w+)[^)]*\)(.*?)endfunction",
                                 re.sub(r"#[^\n]*", "", text), re.DOTALL):
            name, parameter, body = match.groups()
            for args in calls(body, "target_link_libraries"):
                if args and args[0] == "${" + parameter + "}":
                    functions.setdefault(name, set()).update(args[1:])
        for args in calls(text, "target_link_libraries"):
            if args and OURS.match(args[0]):
                links[(folder, args[0])].update(args[1:])
        for name, items in functions.items():
            for args in calls(text, name):
                if args and OURS.match(args[0]):
                    links[(folder, args[0])].update(items)
    return {key: {item for item in items if item not in KEYWORDS and OURS.match(item)}
            for key, items in links.items()}


def build_arrows(root):
    links = link_lists(root)
    folders_of = defaultdict(set)
    for folder, target in links:
        folders_of[target].add(folder)

    def node(folder, target):
        if len(folders_of[target]) > 1:
            return f"{target}_{folder.replace('/', '_')}"
        return target
    # A dependency named twice (velmora) is never linked: only executables share a name.
    return {(node(folder, target), dependency)
            for (folder, target), dependencies in links.items() for dependency in dependencies}


def doc_arrows(path):
    text = path.read_text(encoding="utf-8")
    section = text.split("## Who links whom", 1)
    if len(section) != 2:
        raise SystemExit(f"{path}: no section \"Who links whom\"")
    block = re.search(r"```mermaid\n(.*?)```", section[1], re.DOTALL)
    if not block:
        raise SystemExit(f"{path}: no mermaid diagram under \"Who links whom\"")
    arrows = set()
    for line in block.group(1).splitlines():
        match = re.match(r"\s*(\w+)(?:\[[^\]]*\])?\s*-->\s*(\w+)(?:\[[^\]]*\])?\s*$", line)
        if match:
            arrows.add(match.groups())
    return arrows


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
    built = build_arrows(root)
    drawn = doc_arrows(root / "docs" / "architecture.md")
    missing = sorted(built - drawn)
    extra = sorted(drawn - built)
    for a, b in missing:
        print(f"docs/architecture.md lacks {a} --> {b}, which a link list has")
    for a, b in extra:
        print(f"docs/architecture.md draws {a} --> {b}, which no link list has")
    if missing or extra:
        return 1
    print(f"docs/architecture.md draws the {len(built)} arrows of the link lists")
    return 0


if __name__ == "__main__":
    sys.exit(main())
