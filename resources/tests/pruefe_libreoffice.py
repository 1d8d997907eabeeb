#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""Converts the office templates with a headless office suite and inspects the result.

The suite exits with 0 even when it converted nothing, and it turns an empty or
foreign file into a blank document of its own, so neither the exit code nor the
mere presence of an output proves anything. Each template is therefore converted to
the matching OpenDocument format, and the converted document must carry what only
the template could have given it: the page size and margins of the Word template,
the sheet and default font of the Excel template, the slide size, layout and
placeholders of the PowerPoint template.

    pruefe_libreoffice.py SOFFICE ARBEITSORDNER WORD.docx EXCEL.xlsx POWERPOINT.pptx

The suite runs with HOME and its user profile inside ARBEITSORDNER.
"""

import os
import re
import shutil
import subprocess
import sys
import zipfile
import xml.etree.ElementTree as ET

from pruefhilfe import melde, status

ODF = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "presentation": "urn:oasis:names:tc:opendocument:xmlns:presentation:1.0",
}
ZEITLIMIT = 300


def a(name):
    praefix, _, lokal = name.partition(":")
    return "{%s}%s" % (ODF[praefix], lokal)


def cm(wert):
    """An ODF length in centimetres."""
    m = re.fullmatch(r"(-?[\d.]+)(cm|mm|in|pt)", wert or "")
    if not m:
        return None
    faktor = {"cm": 1.0, "mm": 0.1, "in": 2.54, "pt": 2.54 / 72}[m.group(2)]
    return float(m.group(1)) * faktor


def nahe(wert, soll, toleranz=0.05):
    return wert is not None and abs(wert - soll) <= toleranz


def seitenformate(styles):
    return [(cm(p.get(a("fo:page-width"))), cm(p.get(a("fo:page-height"))), p)
            for p in styles.iter(a("style:page-layout-properties"))]


def odt(content, styles):
    fehler = []
    absaetze = list(content.iter(a("text:p"))) + list(content.iter(a("text:h")))
    if len(absaetze) != 1 or "".join(absaetze[0].itertext()):
        fehler.append(f"expected one empty paragraph, found {len(absaetze)}")
    # A4 with 2.54 cm margins: what the template sets, not the suite's own default.
    if not any(nahe(b, 21.0) and nahe(h, 29.7) and nahe(cm(p.get(a("fo:margin-left"))), 2.54)
               and nahe(cm(p.get(a("fo:margin-top"))), 2.54) for b, h, p in seitenformate(styles)):
        fehler.append("no A4 page with the template's 2.54 cm margins")
    return fehler


def ods(content, styles):
    fehler = []
    tabellen = list(content.iter(a("table:table")))
    if [t.get(a("table:name")) for t in tabellen] != ["Sheet1"]:
        fehler.append(f"sheets {[t.get(a('table:name')) for t in tabellen]}, expected Sheet1")
    if any("".join(z.itertext()) for z in content.iter(a("table:table-cell"))):
        fehler.append("the sheet is not empty")
    # The template's default cell font (Calibri 11 pt) replaces the suite's own.
    standard = [s for s in styles.iter(a("style:style"))
                if s.get(a("style:family")) == "table-cell" and s.get(a("style:name")) == "Default"]
    schriften = [t for s in standard for t in s.iter(a("style:text-properties"))]
    if not any(t.get(a("style:font-name")) == "Calibri"
               and nahe(cm(t.get(a("fo:font-size"))), 11 * 2.54 / 72, 0.01) for t in schriften):
        fehler.append("the default cell font is not the template's Calibri 11 pt")
    return fehler


def odp(content, styles):
    fehler = []
    folien = list(content.iter(a("draw:page")))
    if len(folien) != 1:
        fehler.append(f"{len(folien)} slides, expected 1")
    else:
        klassen = sorted(f.get(a("presentation:class")) or ""
                         for f in folien[0].findall(a("draw:frame")))
        if klassen != ["subtitle", "title"]:
            fehler.append(f"slide placeholders {klassen}, expected title and subtitle")
        if folien[0].get(a("draw:master-page-name")) != "Title_20_Slide":
            fehler.append("the slide does not use the template's title layout")
    # 16:9 at 33.867 x 19.05 cm, the template's slide size.
    if not any(nahe(b, 33.867) and nahe(h, 19.05) for b, h, _ in seitenformate(styles)):
        fehler.append("no page of the template's 33.867 x 19.05 cm slide size")
    return fehler


ZIELE = {  # template extension -> (target format, mimetype, inspection)
    ".docx": ("odt", "application/vnd.oasis.opendocument.text", odt),
    ".xlsx": ("ods", "application/vnd.oasis.opendocument.spreadsheet", ods),
    ".pptx": ("odp", "application/vnd.oasis.opendocument.presentation", odp),
}


def umwandeln(soffice, arbeit, vorlage):
    endung = os.path.splitext(vorlage)[1]
    ziel, mimetype, pruefung = ZIELE[endung]
    ausgabe_ordner = os.path.join(arbeit, "ausgabe")
    os.makedirs(ausgabe_ordner, exist_ok=True)
    ausgabe = os.path.join(ausgabe_ordner,
                           os.path.splitext(os.path.basename(vorlage))[0] + "." + ziel)
    if os.path.exists(ausgabe):
        os.unlink(ausgabe)
    umgebung = dict(os.environ, HOME=os.path.join(arbeit, "home"))
    os.makedirs(umgebung["HOME"], exist_ok=True)
    profil = "file://" + os.path.join(arbeit, "profil")
    befehl = [soffice, f"-env:UserInstallation={profil}", "--headless", "--norestore",
              "--nologo", "--nodefault", "--convert-to", ziel, "--outdir", ausgabe_ordner,
              vorlage]
    try:
        lauf = subprocess.run(befehl, env=umgebung, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=ZEITLIMIT)
    except subprocess.TimeoutExpired:
        return [f"conversion did not finish within {ZEITLIMIT} s"]
    if lauf.returncode != 0:
        return [f"exit code {lauf.returncode}: {lauf.stderr.strip()}"]
    if not os.path.isfile(ausgabe):
        return [f"no {ziel} written: {lauf.stdout.strip()} {lauf.stderr.strip()}"]
    try:
        with zipfile.ZipFile(ausgabe) as zf:
            if zf.read("mimetype").decode() != mimetype:
                return [f"converted file has mimetype {zf.read('mimetype')!r}"]
            content = ET.fromstring(zf.read("content.xml"))
            styles = ET.fromstring(zf.read("styles.xml"))
    except (zipfile.BadZipFile, KeyError, ET.ParseError) as e:
        return [f"converted file is not an OpenDocument package: {e}"]
    return pruefung(content, styles)


def main(argv):
    if len(argv) != 6:
        raise SystemExit(__doc__)
    soffice, arbeit, vorlagen = argv[1], os.path.abspath(argv[2]), argv[3:]
    programm = shutil.which(soffice)
    if programm is None:
        print(f"office suite {soffice!r} not found; install LibreOffice (writer, calc, "
              "impress) to check the office templates")
        return 1
    os.makedirs(arbeit, exist_ok=True)
    gesamt = 0
    # One target format per call: the suite converts a batch only to a single format.
    for vorlage in vorlagen:
        fehler = umwandeln(programm, arbeit, os.path.abspath(vorlage))
        gesamt += melde(vorlage, fehler)
    return status(gesamt)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
