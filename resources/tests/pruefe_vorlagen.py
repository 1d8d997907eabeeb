#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""Checks the template folder of the extension bundle as it was laid out by the build.

The folder must hold exactly the 14 built-in template files, each readable by the
program that opens its type. The office packages have their own checks; here they
only have to be zip archives.

    pruefe_vorlagen.py VORLAGEN_ORDNER
"""

import csv
import html.parser
import io
import json
import os
import re
import shutil
import subprocess
import sys
import zipfile

from pruefhilfe import melde, status

DATEIEN = ["leer", "text.txt", "markdown.md", "rtf.rtf", "word.docx", "excel.xlsx",
           "powerpoint.pptx", "html.html", "csv.csv", "json.json", "python.py", "shell.sh",
           "swift.swift", "javascript.js"]


def text(daten):
    """The template as text: UTF-8 without a byte order mark, LF line ends, ending in a
    line break. Returns (text, faults)."""
    fehler = []
    if daten.startswith(b"\xef\xbb\xbf"):
        fehler.append("starts with a byte order mark")
    try:
        t = daten.decode("utf-8")
    except UnicodeDecodeError as e:
        return "", [f"not UTF-8: {e}"]
    if "\r" in t:
        fehler.append("carriage returns in the line ends")
    if t and not t.endswith("\n"):
        fehler.append("does not end with a line break")
    return t, fehler


def leer(daten):
    return [] if len(daten) == 0 else [f"{len(daten)} bytes, expected an empty file"]


def klartext(daten):
    return text(daten)[1]


def markdown(daten):
    t, fehler = text(daten)
    if not re.match(r"# \S", t):
        fehler.append("does not start with a level-one heading")
    return fehler


def rtf(daten):
    fehler = []
    try:
        t = daten.decode("ascii")
    except UnicodeDecodeError:
        return ["RTF must be 7-bit ASCII"]
    if not t.startswith("{\\rtf1"):
        fehler.append("does not start with {\\rtf1")
    m = re.search(r"\\deff(\d+)", t)
    tabelle = re.search(r"\{\\fonttbl((?:\{[^{}]*\})+)\}", t)
    if not tabelle:
        fehler.append("no font table")
    else:
        schriften = re.findall(r"\{\\f(\d+)[^{}]*?;\}", tabelle.group(1))
        if not schriften:
            fehler.append("font table without fonts")
        if m and m.group(1) not in schriften:
            fehler.append(f"default font \\f{m.group(1)} is not in the font table")
        for f in re.findall(r"\\f(\d+)(?![\d])", t[tabelle.end():]):
            if f not in schriften:
                fehler.append(f"\\f{f} used but not in the font table")
    tiefe = 0
    for i, z in enumerate(t):
        if z in "{}" and i > 0 and t[i - 1] == "\\":
            continue
        tiefe += {"{": 1, "}": -1}.get(z, 0)
        if tiefe == 0 and i < len(t.rstrip()) - 1:
            fehler.append("the outer group closes before the end")
            break
    if tiefe != 0:
        fehler.append("unbalanced braces")
    return fehler


class Html5(html.parser.HTMLParser):
    LEER = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta",
            "source", "track", "wbr"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stapel, self.fehler, self.doctype = [], [], None
        self.gesehen, self.titel, self.im_titel = [], "", False
        self.charset = False

    def handle_decl(self, decl):
        self.doctype = decl

    def handle_starttag(self, tag, attrs):
        self.gesehen.append((tag, dict(attrs)))
        if tag == "meta" and dict(attrs).get("charset", "").lower() == "utf-8":
            self.charset = True
        if tag == "title":
            self.im_titel = True
        if tag not in self.LEER:
            self.stapel.append(tag)

    def handle_endtag(self, tag):
        if tag == "title":
            self.im_titel = False
        if not self.stapel or self.stapel[-1] != tag:
            self.fehler.append(f"</{tag}> does not close the open element")
        else:
            self.stapel.pop()

    def handle_data(self, data):
        if self.im_titel:
            self.titel += data


def html5(daten):
    t, fehler = text(daten)
    p = Html5()
    p.feed(t)
    p.close()
    fehler += p.fehler
    if p.stapel:
        fehler.append(f"unclosed elements {p.stapel}")
    if not t.lstrip().lower().startswith("<!doctype html>") or (p.doctype or "").lower() != \
            "doctype html":
        fehler.append("no HTML5 doctype")
    namen = [tag for tag, _ in p.gesehen]
    if namen[:1] != ["html"] or not (p.gesehen[0][1].get("lang")):
        fehler.append("the root is not <html lang=…>")
    for pflicht in ("head", "body", "title"):
        if namen.count(pflicht) != 1:
            fehler.append(f"<{pflicht}> {namen.count(pflicht)} times")
    if "head" in namen and "body" in namen and namen.index("head") > namen.index("body"):
        fehler.append("<head> after <body>")
    if not p.charset:
        fehler.append("no <meta charset=\"utf-8\">")
    if not p.titel.strip():
        fehler.append("empty title")
    return fehler


def tabelle(daten):
    t, fehler = text(daten)
    zeilen = list(csv.reader(io.StringIO(t)))
    if len(zeilen) != 1 or not all(z.strip() for z in zeilen[0]):
        fehler.append(f"expected one header line with named columns, found {zeilen}")
    elif len(set(zeilen[0])) != len(zeilen[0]):
        fehler.append("duplicate column names")
    return fehler


def json_datei(daten):
    t, fehler = text(daten)
    try:
        json.loads(t)
    except ValueError as e:
        fehler.append(f"does not parse: {e}")
    return fehler


def skript(erste_zeile, pruefen):
    def pruefung(daten):
        t, fehler = text(daten)
        if t.split("\n", 1)[0] != erste_zeile:
            fehler.append(f"first line is not {erste_zeile!r}")
        fehler += pruefen(t)
        return fehler
    return pruefung


def python_syntax(t):
    try:
        compile(t, "python.py", "exec")
    except SyntaxError as e:
        return [f"not valid Python: {e}"]
    return []


def bash_syntax(t):
    bash = shutil.which("bash")
    if bash is None:
        return ["bash not found"]
    lauf = subprocess.run([bash, "-n"], input=t, capture_output=True, text=True)
    return [] if lauf.returncode == 0 else [f"not valid bash: {lauf.stderr.strip()}"]


def quelltext(daten):
    t, fehler = text(daten)
    if not t.strip():
        fehler.append("empty; a source template starts with a first line")
    return fehler


def ooxml(daten):
    return [] if zipfile.is_zipfile(io.BytesIO(daten)) else ["not a zip package"]


PRUEFUNGEN = {
    "leer": leer,
    "text.txt": klartext,
    "markdown.md": markdown,
    "rtf.rtf": rtf,
    "word.docx": ooxml,
    "excel.xlsx": ooxml,
    "powerpoint.pptx": ooxml,
    "html.html": html5,
    "csv.csv": tabelle,
    "json.json": json_datei,
    "python.py": skript("#!/usr/bin/env python3", python_syntax),
    "shell.sh": skript("#!/usr/bin/env bash", bash_syntax),
    "swift.swift": quelltext,
    "javascript.js": quelltext,
}


def main(argv):
    if len(argv) != 2:
        raise SystemExit(__doc__)
    ordner = argv[1]
    gesamt = 0
    try:
        vorhanden = sorted(os.listdir(ordner))
    except OSError as e:
        print(f"{ordner}: {e}")
        return 1
    if vorhanden != sorted(DATEIEN):
        print(f"{ordner}: holds {vorhanden}, expected exactly {sorted(DATEIEN)}")
        gesamt += 1
    for name in DATEIEN:
        pfad = os.path.join(ordner, name)
        if not os.path.isfile(pfad) or os.path.islink(pfad):
            print(f"{name}: missing or not a regular file")
            gesamt += 1
            continue
        with open(pfad, "rb") as f:
            fehler = PRUEFUNGEN[name](f.read())
        gesamt += melde(name, fehler)
    return status(gesamt)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
