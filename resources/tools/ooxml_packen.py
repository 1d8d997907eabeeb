#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""Packs the XML parts of an office document into its package file.

The output is byte-for-byte reproducible: fixed timestamps and permissions, deflate
at a fixed level, "[Content_Types].xml" first, then "_rels/.rels", then every other
part in sorted order. Every part must be well-formed XML; a broken part stops the
build instead of shipping a document that an office suite would have to repair.

    ooxml_packen.py AUSGABE ORDNER [TEIL=DATEI ...]
    ooxml_packen.py --vergleichen PAKET ORDNER [TEIL=DATEI ...]

ORDNER holds the parts under their package names; each TEIL=DATEI adds the file
DATEI as part TEIL (shared parts such as the theme live outside ORDNER). With
--vergleichen nothing is written: the exit status says whether PAKET is byte for
byte the package these sources give.
"""

import io
import os
import sys
import tempfile
import zipfile
import xml.dom.minidom

ZEITSTEMPEL = (1980, 1, 1, 0, 0, 0)
VORNE = ["[Content_Types].xml", "_rels/.rels"]


def teile_sammeln(ordner, zusaetze):
    teile = {}
    for wurzel, ordner_namen, dateien in os.walk(ordner):
        ordner_namen.sort()
        for datei in dateien:
            pfad = os.path.join(wurzel, datei)
            name = os.path.relpath(pfad, ordner).replace(os.sep, "/")
            teile[name] = pfad
    for zusatz in zusaetze:
        name, sep, pfad = zusatz.partition("=")
        if not sep or not name or not pfad:
            raise SystemExit(f"ooxml_packen: expected PART=FILE, got {zusatz!r}")
        if name in teile:
            raise SystemExit(f"ooxml_packen: part {name} given twice")
        teile[name] = pfad
    return teile


def reihenfolge(namen):
    fehlend = [n for n in VORNE if n not in namen]
    if fehlend:
        raise SystemExit(f"ooxml_packen: missing part(s): {', '.join(fehlend)}")
    return VORNE + sorted(n for n in namen if n not in VORNE)


def packen(teile):
    """The package of `teile` (part name -> file) as bytes."""
    inhalte = {}
    for name in reihenfolge(teile):
        with open(teile[name], "rb") as f:
            daten = f.read()
        try:
            xml.dom.minidom.parseString(daten)
        except Exception as fehler:  # any parser error is a broken part
            raise SystemExit(f"ooxml_packen: {teile[name]} is not well-formed XML: {fehler}")
        inhalte[name] = daten
    puffer = io.BytesIO()
    with zipfile.ZipFile(puffer, "w") as paket:
        for name in reihenfolge(teile):
            info = zipfile.ZipInfo(name, date_time=ZEITSTEMPEL)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0
            info.external_attr = 0
            paket.writestr(info, inhalte[name], compresslevel=9)
    return puffer.getvalue()


def schreiben(ausgabe, daten):
    # Written beside the target and renamed, so an interrupted build leaves no
    # half-written package where the bundle expects a complete one.
    ziel_ordner = os.path.dirname(os.path.abspath(ausgabe))
    os.makedirs(ziel_ordner, exist_ok=True)
    fd, vorlaeufig = tempfile.mkstemp(dir=ziel_ordner, prefix=".packen-")
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(daten)
        os.chmod(vorlaeufig, 0o644)
        os.replace(vorlaeufig, ausgabe)
    except BaseException:
        os.unlink(vorlaeufig)
        raise


def main(argv):
    vergleichen = len(argv) > 1 and argv[1] == "--vergleichen"
    argumente = argv[2:] if vergleichen else argv[1:]
    if len(argumente) < 2:
        raise SystemExit(__doc__)
    ziel, ordner, zusaetze = argumente[0], argumente[1], argumente[2:]
    daten = packen(teile_sammeln(ordner, zusaetze))
    if not vergleichen:
        schreiben(ziel, daten)
        return 0
    try:
        with open(ziel, "rb") as f:
            vorhanden = f.read()
    except OSError as fehler:
        print(f"{ziel}: {fehler}")
        return 1
    if vorhanden != daten:
        print(f"{ziel}: differs from the package its sources give")
        return 1
    print(f"{ziel}: identical to the package its sources give")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
