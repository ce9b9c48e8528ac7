#!/usr/bin/env python3
"""Every text a user sees comes from the catalogue (texts/catalogue.cpp).

Reads the production sources and fails on a string literal holding a
character outside ASCII anywhere but in the files and the names allowed
below, each with its reason. Comments are skipped: they may name controls
and quote texts. Run with the source tree's root as its argument.
"""

import pathlib
import re
import sys

# The folders of the program itself; tests, tools and scripts are not shown.
PRODUCTION_FOLDERS = [
    "base", "platform", "texts", "schedule", "persist", "calendar", "presenter",
    "skin", "winskin", "ui", "app", "winui", "winapp",
]

# Whole files whose texts are not the catalogue's business.
ALLOWED_FILES = {
    # The catalogue itself.
    "texts/catalogue.cpp": "the catalogue's table",
    # The settings file's formats, which must keep their bytes whatever is
    # shown: moments written and read as 2024年1月5日9时, ticks as 真 / 假.
    "base/texts.cpp": "the settings file's moment and boolean formats",
    "base/texts.h": "the settings file's formats, documented",
    "persist/settings.cpp": "the settings file's ticked value 真",
    "persist/settings.h": "the settings file's section name 配置",
}

# Folders whose texts are made by rules rather than looked up.
ALLOWED_FOLDERS = {
    # The lunar calendar writes its dates and the weekday in Chinese numerals
    # by its own rules (正月初一, 星期一): another language would need another
    # calendar formatter, not another table.
    "calendar/": "the lunar calendar's and the weekday's own writing",
    # The skinning library's loader on Windows: its diagnostics wrap Win32
    # error texts and end in the fatal box; left for its own change.
    "winskin/": "the Win32 skinning library loader's diagnostics",
}

# Literals that are names, never shown: the views find controls by their
# Chinese names (presenter/main_window_design.cpp), which start with their
# kind; and the font family a window asks for.
NAME_PATTERN = re.compile(
    r"^(透明标签|编辑框|单选框|选择框|组合框|按钮|超级按钮|分组框|日期框|动画框|动画物体"
    r"|主窗口|提示窗口|托盘菜单)[^\s]*$")
ALLOWED_LITERALS = {
    "宋体": "a font family's name (SimSun)",
}


def string_literals(source):
    """Yields (line, text) for each string literal outside comments."""
    i, line, n = 0, 1, len(source)
    while i < n:
        c = source[i]
        if c == "\n":
            line += 1
            i += 1
        elif source.startswith("//", i):
            while i < n and source[i] != "\n":
                i += 1
        elif source.startswith("/*", i):
            end = source.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += source.count("\n", i, end)
            i = end
        elif c == "'":
            # A character literal; a digit separator (1'000) has a digit before it.
            if i > 0 and source[i - 1].isalnum():
                i += 1
                continue
            i += 1
            while i < n and source[i] != "'":
                i += 2 if source[i] == "\\" else 1
            i += 1
        elif c == '"':
            raw = i > 0 and source[i - 1] == "R"
            if raw:
                delimiter = source[i + 1:source.index("(", i)]
                end = source.index(")" + delimiter + '"', i)
                text = source[source.index("(", i) + 1:end]
                yield line, text
                line += text.count("\n")
                i = end + len(delimiter) + 2
                continue
            start = i + 1
            i += 1
            while i < n and source[i] != '"':
                i += 2 if source[i] == "\\" else 1
            yield line, source[start:i]
            i += 1
        else:
            i += 1


def allowed(path, text):
    if path in ALLOWED_FILES:
        return True
    if any(path.startswith(folder) for folder in ALLOWED_FOLDERS):
        return True
    return bool(NAME_PATTERN.match(text)) or text in ALLOWED_LITERALS


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    faults = []
    for folder in PRODUCTION_FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            relative = path.relative_to(root).as_posix()
            source = path.read_text(encoding="utf-8")
            for line, text in string_literals(source):
                if text.isascii() or allowed(relative, text):
                    continue
                faults.append(f"{relative}:{line}: \"{text}\"")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} shown text(s) outside the catalogue (texts/catalogue.cpp):"
              " add an id there and look it up")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
