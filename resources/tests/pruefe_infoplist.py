#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
# SPDX-License-Identifier: GPL-3.0-or-later

"""Checks the information property lists of both bundles.

    pruefe_infoplist.py APP_BUNDLE ERWEITERUNGS_BUNDLE VERSION ERWEITERUNGS_KENNUNG
"""

import os
import plistlib
import sys

from pruefhilfe import melde, status


def erwartet(version, kennung):
    gemeinsam = {
        "CFBundleInfoDictionaryVersion": "6.0",
        "CFBundleShortVersionString": version,
        "CFBundleVersion": version,
        "CFBundleDevelopmentRegion": "en",
        "CFBundleLocalizations": ["en", "de"],
    }
    return [
        ("app", dict(gemeinsam, CFBundleIdentifier="org.frischblatt.Frischblatt",
                     CFBundleName="Frischblatt", CFBundleExecutable="Frischblatt",
                     CFBundlePackageType="APPL")),
        ("extension", dict(gemeinsam, CFBundleIdentifier=kennung,
                           CFBundleName="FrischblattFinder",
                           CFBundleExecutable="FrischblattFinder",
                           CFBundlePackageType="XPC!",
                           NSPrincipalClass="FBFinderErweiterung")),
    ]


def main(argv):
    if len(argv) != 5:
        raise SystemExit(__doc__)
    app, erweiterung, version, kennung = argv[1:]
    gesamt = 0
    for (art, soll), bundle in zip(erwartet(version, kennung), (app, erweiterung)):
        pfad = os.path.join(bundle, "Contents", "Info.plist")
        try:
            with open(pfad, "rb") as f:
                liste = plistlib.load(f, fmt=plistlib.FMT_XML)
        except (OSError, plistlib.InvalidFileException, ValueError) as e:
            print(f"{pfad}: {e}")
            gesamt += 1
            continue
        fehler = [f"{k} is {liste.get(k)!r}, expected {v!r}"
                  for k, v in soll.items() if liste.get(k) != v]
        if "@" in repr(liste):
            fehler.append("unsubstituted build variable")
        gesamt += melde(f"{pfad} ({art})", fehler)
    return status(gesamt)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
