#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""Checks the compiled string tables of both bundles, as the programs will read them.

Each table must hold every key of the program's key table, in English and in German,
with a real text (not empty, not the key). Keys a platform adds on top follow the key
naming rules and exist in both languages with the same format directives, so no
language silently falls back to the key. Shared keys read the same in both tables,
"app.fehler" is a format with exactly one "%s", and the other keys of the key table
hold no format directive at all.

    pruefe_texte.py ERWEITERUNGS_BUNDLE APP_BUNDLE
"""

import gettext
import os
import re
import sys

SPRACHEN = ("en", "de")
VORLAGEN = ("leer", "text", "markdown", "rtf", "word", "excel", "powerpoint", "html", "csv",
            "json", "python", "shell", "swift", "javascript")
ERWEITERUNG = ["menu.titel", "menu.verwalten", "name.unbenannt"] + \
    ["vorlage." + v for v in VORLAGEN]
APP = ["menu.titel", "menu.eigene", "app.eingebaut", "app.leer", "app.hinzufuegen",
       "app.ordner", "app.oeffnen", "app.einschalten", "app.systemeinstellungen",
       "app.erweiterung.an", "app.erweiterung.aus", "app.entfernen", "app.fehler"]
# Texts of the core, merged into every program's table.
KERN = ["fehler.anlegen", "fehler.kopieren", "fehler.ordner", "fehler.schreiben", "fehler.lesen",
        "fehler.beiseite", "fehler.papierkorb", "fehler.einstellungen", "fehler.grund.eacces",
        "fehler.grund.erofs", "fehler.grund.enospc"]
# The operations' formats take the path once.
KERN_FORMATE = ["fehler.anlegen", "fehler.kopieren", "fehler.ordner", "fehler.schreiben",
                "fehler.lesen", "fehler.beiseite", "fehler.papierkorb"]
# The failures of a click: the formats take the template's name once.
KLICK_FORMATE = ["menu.fehlt", "menu.unlesbar", "menu.ohneziel"]
ERWEITERUNG += ["menu.fehler", "menu.fehlt.text", "menu.ohneziel.text"] + KLICK_FORMATE + KERN
APP += KERN
GETEILT = ["menu.titel"] + KERN
# Base names of new files must be valid, unsurprising file names.
DATEINAME = ["name.unbenannt"]


def tabelle(bundle, sprache):
    pfad = os.path.join(bundle, "Contents", "Resources", "locale", sprache, "LC_MESSAGES",
                        "Localizable.mo")
    with open(pfad, "rb") as f:
        t = gettext.GNUTranslations(f)
    # The catalog also holds the header under the empty key.
    return pfad, {k: v for k, v in t._catalog.items() if k != ""}


def platzhalter(text):
    """The conversion directives of a printf-style format, "%%" excluded."""
    return re.findall(r"%(?!%)[-+ #0]*\d*(?:\.\d+)?[a-zA-Z@]", text.replace("%%", ""))


SCHLUESSEL_FORM = re.compile(r"(app|menu|vorlage|name|fehler)(\.[a-z0-9]+)+")


def pruefe(eintraege, schluessel):
    fehler = []
    fehlend = [k for k in schluessel if k not in eintraege]
    if fehlend:
        fehler.append(f"missing keys {fehlend}")
    for k in sorted(eintraege):
        text = eintraege[k]
        if not SCHLUESSEL_FORM.fullmatch(k):
            fehler.append(f"{k}: not a key of the form prefix.word[.word]")
        if not text.strip() or text != text.strip():
            fehler.append(f"{k}: empty or padded text {text!r}")
        if text == k:
            fehler.append(f"{k}: the text is the key itself")
        if k in ("app.fehler", "menu.fehler") or k in KERN_FORMATE or k in KLICK_FORMATE:
            if platzhalter(text) != ["%s"]:
                fehler.append(f"{k}: {text!r} must hold exactly one %s and no other directive")
        elif k in schluessel and platzhalter(text):
            fehler.append(f"{k}: {text!r} holds a format directive")
        if k in DATEINAME and (set(text) & set("/\0\n") or text.startswith(".")):
            fehler.append(f"{k}: {text!r} is not usable as a file name")
    return fehler


def vergleiche_sprachen(name, tabellen):
    """Both languages hold the same keys with the same format directives."""
    fehler = []
    en, de = tabellen.get("en"), tabellen.get("de")
    if en is None or de is None:
        return fehler
    for k in sorted(set(en) ^ set(de)):
        fehler.append(f"{name}: {k} only in {'en' if k in en else 'de'}")
    for k in sorted(set(en) & set(de)):
        if sorted(platzhalter(en[k])) != sorted(platzhalter(de[k])):
            fehler.append(f"{name}: {k} has other format directives in en and de")
    return fehler


def main(argv):
    if len(argv) != 3:
        raise SystemExit(__doc__)
    erweiterung, app = argv[1], argv[2]
    gesamt = 0
    gelesen = {erweiterung: {}, app: {}}
    for sprache in SPRACHEN:
        for bundle, schluessel in ((erweiterung, ERWEITERUNG), (app, APP)):
            try:
                pfad, eintraege = tabelle(bundle, sprache)
            except Exception as e:  # missing or a table gettext cannot parse
                print(f"{bundle} [{sprache}]: unreadable table: {e}")
                gesamt += 1
                continue
            gelesen[bundle][sprache] = eintraege
            fehler = pruefe(eintraege, schluessel)
            print(f"{pfad}: {'ok' if not fehler else str(len(fehler)) + ' fault(s)'}")
            for f in fehler:
                print(f"  {f}")
            gesamt += len(fehler)
        for k in GETEILT:
            a = gelesen[erweiterung].get(sprache, {}).get(k)
            b = gelesen[app].get(sprache, {}).get(k)
            if a != b:
                print(f"[{sprache}] {k}: {a!r} in the extension, {b!r} in the app")
                gesamt += 1
    for bundle in (erweiterung, app):
        for f in vergleiche_sprachen(bundle, gelesen[bundle]):
            print(f)
            gesamt += 1
    return 1 if gesamt else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
