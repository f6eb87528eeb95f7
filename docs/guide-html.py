#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# guide-html.py GUIDE.md OUTPUT.html: the calibration guide as one HTML page
# that kbln04's help opens in a browser. The pictures stay files beside it
# (images/, copied by the build), referred to as the Markdown refers to them.
# Headings get the identifiers that the guide's own links use (GitHub's:
# lower case, Cyrillic kept, spaces as hyphens).
import html
import sys

import markdown
from markdown.extensions.toc import slugify_unicode

PAGE = """<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{title}</title>
<style>
body {{ max-width: 60em; margin: 1em auto; padding: 0 1em; font-family: sans-serif; line-height: 1.45; }}
img {{ max-width: 100%; height: auto; border: 1px solid #ccc; }}
table {{ border-collapse: collapse; }}
th, td {{ border: 1px solid #999; padding: 0.25em 0.5em; vertical-align: top; }}
code, pre {{ background: #f3f3f3; }}
pre {{ padding: 0.5em; overflow-x: auto; }}
</style>
</head>
<body>
<main>
{body}
</main>
</body>
</html>
"""


def main():
    source, target = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as f:
        text = f.read()
    title = next((line[2:].strip() for line in text.splitlines() if line.startswith("# ")), "kbln04")
    # HTML, not XHTML: no "/>" on the pictures, which an HTML checker questions.
    converter = markdown.Markdown(
        output_format="html",
        extensions=["tables", "sane_lists", "toc"],
        extension_configs={"toc": {"slugify": slugify_unicode}},
    )
    body = converter.convert(text)
    with open(target, "w", encoding="utf-8") as f:
        f.write(PAGE.format(title=html.escape(title), body=body))


if __name__ == "__main__":
    main()
